# The third-party libraries the engine wraps. Each becomes an interface target, thirdparty_<name>,
# that an engine library takes with WRAPS <name> (see src/platform/CMakeLists.txt); HEADERS are
# the include patterns that belong to it, so tools/architecture.py can tell which library may
# include what. Game code includes none of them.
find_package(PkgConfig REQUIRED)
find_package(Bullet REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
find_library(IMGUI_LIB imgui REQUIRED)
find_library(STB_LIB stb REQUIRED)

# megastomp_third_party(<name> HEADERS <pattern>... [INCLUDES <dir>...] [LINK <item>...])
function(megastomp_third_party name)
  cmake_parse_arguments(ARG "" "" "HEADERS;INCLUDES;LINK" ${ARGN})
  add_library(thirdparty_${name} INTERFACE)
  if(ARG_INCLUDES)
    target_include_directories(thirdparty_${name} SYSTEM INTERFACE ${ARG_INCLUDES})
  endif()
  target_link_libraries(thirdparty_${name} INTERFACE ${ARG_LINK})
  set_property(GLOBAL APPEND PROPERTY MEGASTOMP_THIRD_PARTY ${name})
  set_property(GLOBAL PROPERTY MEGASTOMP_THIRD_PARTY_${name}_HEADERS ${ARG_HEADERS})
endfunction()

megastomp_third_party(json      HEADERS "nlohmann/*" LINK nlohmann_json::nlohmann_json)
megastomp_third_party(glm       HEADERS "glm/*")
megastomp_third_party(stb       HEADERS "stb_*.h" INCLUDES /usr/include/stb LINK ${STB_LIB})
megastomp_third_party(cli11     HEADERS "CLI/*" LINK CLI11::CLI11)
megastomp_third_party(bullet    HEADERS "bt*.h" "BulletCollision/*" "BulletDynamics/*" "LinearMath/*"
                                INCLUDES ${BULLET_INCLUDE_DIRS} LINK ${BULLET_LIBRARIES})
megastomp_third_party(recast    HEADERS "Recast*.h" "Detour*.h" INCLUDES /usr/include/recastnavigation
                                LINK ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB} Threads::Threads)
megastomp_third_party(sdl       HEADERS "SDL.h" "SDL_*.h" "SDL2/*" LINK PkgConfig::SDL2)
megastomp_third_party(sdl_mixer HEADERS "SDL_mixer.h" LINK PkgConfig::SDL2_MIXER)
megastomp_third_party(gl        HEADERS "epoxy/*" "GL/*" LINK PkgConfig::EPOXY)
# Debian's imgui takes its font rasteriser from libstb.
megastomp_third_party(imgui     HEADERS "imgui*.h" INCLUDES /usr/include/imgui LINK ${IMGUI_LIB} ${STB_LIB})
megastomp_third_party(sqlite    HEADERS "sqlite3.h" LINK SQLite::SQLite3)
