target_sources(brindle PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/date_time_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fast_tween.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_util.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player_pref_field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/player_pref_util.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tween_eases.cpp
)
