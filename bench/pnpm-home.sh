#!/bin/sh
# Makes a home folder with two small projects installed by pnpm, whose store lies in
# ~/Library/Caches/pnpm/store: the store and each project's node_modules are hard links of
# the same files. As root the home is a tmpfs of its own, so that what a clean frees shows
# in the volume's free space alone.
#
#   bench/pnpm-home.sh HOME_DIR
#
# PNPM names the pnpm to run (default: pnpm on PATH); one can be had with
# `npm install --prefix DIR pnpm@9`. The packages come from the registry pnpm is set up for.
set -eu
home=$1
pnpm=${PNPM:-pnpm}

mkdir -p "$home"
if [ "$(id -u)" = 0 ] && ! mountpoint -q "$home"; then
    mount -t tmpfs -o size=512m brimvale-pnpm "$home"
fi

project() {
    mkdir -p "$home/Projects/$1"
    printf '{\n  "name": "%s",\n  "version": "1.0.0",\n  "private": true,\n  "dependencies": {%s}\n}\n' \
        "$1" "$2" >"$home/Projects/$1/package.json"
    (cd "$home/Projects/$1" &&
        HOME=$home XDG_DATA_HOME= "$pnpm" install --store-dir "$home/Library/Caches/pnpm/store" \
            --config.confirmModulesPurge=false --reporter=silent)
}

project app-one '"lodash": "4.17.21", "chalk": "5.3.0", "commander": "12.1.0"'
project app-two '"lodash": "4.17.21", "chalk": "5.3.0", "yargs": "17.7.2"'
echo "$home"
