#!/bin/sh
# Builds the playground: zarb and extmin as WebAssembly (Debian's emscripten)
# and the static site around them in BUILD/site.
#   web/build.sh [BUILD]        (make web; BUILD defaults to build-web)
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build-web}
JOBS=${JOBS:-4}
for tool in em++ emcmake node npm; do
    command -v $tool >/dev/null || { echo "make web needs $tool: apt-get install emscripten nodejs npm" >&2; exit 2; }
done
# Debian's emscripten finds its JavaScript helpers (acorn) only here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# One module per program, each a factory called once per run.  system() is
# answered by the page (web/system.js), the terminal is not a TTY; umask is
# exported for the worker to set (web/page/worker.js).
LINK="-sMODULARIZE=1 -sEXPORT_NAME=createModule -sENVIRONMENT=worker -sINVOKE_RUN=0 \
-sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sTOTAL_STACK=8388608 \
-sFORCE_FILESYSTEM=1 -sEXPORTED_RUNTIME_METHODS=FS,callMain -sEXPORTED_FUNCTIONS=_main,_umask \
--js-library $PWD/web/system.js"
emcmake cmake -S . -B "$BUILD/wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARB_TESTS=OFF \
    "-DCMAKE_EXE_LINKER_FLAGS=$LINK" >/dev/null
cmake --build "$BUILD/wasm" --target zarb extmin -j "$JOBS"

# The editor and the bundler come from npm, at build time only.
if [ ! -d web/node_modules/@codemirror/view ] || [ ! -x web/node_modules/.bin/esbuild ]; then
    (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi
mkdir -p "$BUILD/gen"
node web/words.cjs src "$BUILD/gen/words.js"

SITE="$BUILD/site"
rm -rf "$SITE"
mkdir -p "$SITE/examples"
NODE_PATH="$PWD/web/node_modules" web/node_modules/.bin/esbuild web/page/main.js --bundle --minify \
    --format=iife --alias:zarb-words="$PWD/$BUILD/gen/words.js" --outfile="$SITE/app.js" --log-level=warning
cp web/page/index.html web/page/style.css web/page/worker.js "$SITE/"
cp "$BUILD/wasm/zarb.js" "$BUILD/wasm/zarb.wasm" "$BUILD/wasm/extmin.js" "$BUILD/wasm/extmin.wasm" "$SITE/"
cp examples/*.src "$SITE/examples/"
(cd examples && ls *.src) | node -e 'const l=require("fs").readFileSync(0,"utf8").split("\n").filter(Boolean);console.log(JSON.stringify(l))' \
    > "$SITE/examples/index.json"
echo "the playground is in $SITE/ (serve it: python3 -m http.server -d $SITE 8000)"
