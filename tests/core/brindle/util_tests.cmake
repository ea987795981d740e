# Tests of tweens, pools, preference fields and JSON.
lido_add_test(test_brindle_util
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/json_util_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/object_pool_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/player_pref_field_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tween_test.cpp
  LIBS brindle)
