#!/usr/bin/python3
"""Runs a test program as a native Wayland client (inside with-sway.sh).

Usage: run_native.py PROGRAM SUPPORT_DIR native-scale-N
The program is told the device pixel ratio to expect: N, the output's scale.
"""

import os
import subprocess
import sys

program, _, mode = sys.argv[1:4]
env = dict(os.environ, QT_QPA_PLATFORM="wayland",
           KIVEN3_EXPECTED_RATIO=mode.removeprefix("native-scale-"))
sys.exit(subprocess.run([program], env=env, timeout=120).returncode)
