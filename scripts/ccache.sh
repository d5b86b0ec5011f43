# Sourced by the build scripts from the tree's root. When ccache is
# installed, CMake runs the compilers through it, and its cache answers
# whatever folder the tree was cloned into: paths under the tree are made
# relative and the working folder is left out of the hash. The build
# precompiles headers: ccache caches those and the sources that use them
# only when told to overlook the compile-time macros and the fresh
# timestamps of the headers it just wrote.
DWZ_CMAKE_LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  CCACHE_BASEDIR="$(pwd -P)"
  export CCACHE_BASEDIR
  export CCACHE_NOHASHDIR=1
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  DWZ_CMAKE_LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
