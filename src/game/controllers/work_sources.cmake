target_sources(lido_game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/work_cycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/work_handler.cpp
)
