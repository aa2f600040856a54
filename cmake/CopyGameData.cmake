# Copies the sample data over the built game root. Only files whose time
# differs are copied, and each keeps its time: the caches the game wrote
# beside them (which store their sources' times) stay valid across builds.
# Usage: cmake -DSOURCE=<data> -DDEST=<root> -P CopyGameData.cmake
file(COPY "${SOURCE}/" DESTINATION "${DEST}")
