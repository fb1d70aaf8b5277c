# Sourced by the scripts that build: compiles through ccache when it is installed, with
# paths taken relative to the repository root, so that a fresh clone in another folder on
# the same machine (as CI makes) reuses what an earlier build compiled where it can: the
# merged sources of the unity build (CMakeLists.txt) name their files by absolute path,
# so those are reused only in the same folder.
# Needs ROOT set to the repository root. CMake reads the launcher variables when a build
# folder is configured for the first time.
if command -v ccache >/dev/null 2>&1 && [[ "${BRIMLET_NO_CCACHE:-0}" != 1 ]]; then
  export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}
  export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-12G}
  # Precompiled headers (CMakeLists.txt) are cached only with these: a .gch is made just
  # before the sources that use it, and carries the time macros it was built with.
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi
