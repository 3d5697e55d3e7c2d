# Sourced by the web scripts: the environment Debian's emscripten needs on this machine.
# Its JS optimiser needs node modules that only Debian's node search path holds.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
ZK_NODE="$(command -v node)"
export ZK_NODE
# Debian's python, whatever else comes first on PATH (the toolchain's scripts are tested with it).
export EMSDK_PYTHON=/usr/bin/python3
