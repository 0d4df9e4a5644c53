# The preset files are built from our own sources by the game-files code; until then the folder exists.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/share/velmorinth/resources)
