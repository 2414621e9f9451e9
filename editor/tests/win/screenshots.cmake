# The user guide's pictures: a driver that brings up each program's windows on
# the demo folder and asks scripts/screenshots.sh for their pictures. Not a
# test; the script runs it.
kv_win_driver(screenshots_driver screenshots_driver.cpp)
target_link_libraries(screenshots_driver PRIVATE user32)
