# shellcheck shell=bash
# Sourced by the scripts that build: JOBS, the number of jobs a build and a
# test run use, and the scripts these start. A JOBS of the caller's, else
# CMake's own CMAKE_BUILD_PARALLEL_LEVEL, else every core.
export JOBS=${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
