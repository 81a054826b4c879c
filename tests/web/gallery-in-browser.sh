#!/usr/bin/env bash
# Publishes a catalogue full of hostile names and descriptions, serves it with nginx (index.html
# as it is, pictures.xml through nginx's XSLT module and pictures.xsl), and loads both in headless
# Chromium: every thumbnail must load, every link must reach its picture, no name or description
# may become markup, and the two pages must agree picture for picture. Writes screenshots of the
# page at phone and desktop widths into SHOTS.
# Usage: gallery-in-browser.sh VELCAT PICTURES_XSL SHOTS     (exit 77: skipped)
set -euo pipefail
velcat="$1"
xsl="$(realpath "$2")"
shots="$3"
here="$(cd "$(dirname "$0")" && pwd)"
module=/usr/lib/nginx/modules/ngx_http_xslt_filter_module.so
for need in chromium nginx; do
    command -v "$need" >/dev/null || { echo "skipped: $need is not installed"; exit 77; }
done
[ -f "$module" ] || { echo "skipped: nginx's XSLT module is not installed"; exit 77; }

work="$(mktemp -d)"
nginx_pid=""
cleanup() {
    [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
album="$work/site/album"
mkdir -p "$work/site"
"$velcat" demo "$album" >/dev/null 2>&1
sample="$(ls "$album"/*.jpg | head -n 1)"
hostile=(
    'a b #1 ?x=2 100%.jpg'
    '"><img src=x onerror="window.pwned=1">.jpg'
    "it's <b>bold & more.jpg"
    $'\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac.jpg'
    $'latin-1 \xe9t\xe9.jpg'
    '..hidden.jpg'
)
for name in "${hostile[@]}"; do cp "$sample" "$album/$name"; done
printf 'not a picture' >"$album/broken.jpg"
"$velcat" update "$album" >/dev/null 2>&1
"$velcat" describe "$album" 'a b #1 ?x=2 100%' '<script>window.pwned=1</script>' 2>/dev/null
"$velcat" describe "$album" "it's <b>bold & more" \
    $'"><img src=x onerror="window.pwned=1">\r\n<svg onload="window.pwned=1">' 2>/dev/null
"$velcat" props "$album" --name 'Hostile <i>names</i> & "quotes"' \
    --description $'A test album\r\nwith two lines' 2>/dev/null
# Ratings, labels and keywords stay out of both pages, never stray text in the XSLT one.
"$velcat" rate "$sample" 5 2>/dev/null
"$velcat" label "$sample" purple 2>/dev/null
"$velcat" tag "$sample" '+Stray|Keyword|Text' '+<b>stray</b>' 2>/dev/null
"$velcat" publish "$album"
pictures="$(grep -c '<Picture>' "$album/pictures.xml")"
cp "$here/gallery-check.html" "$work/site/check.html"

# Serve on a free port of the loopback: try a few at random.
for attempt in 1 2 3 4 5 6 7 8 9 10; do
    port=$((20000 + RANDOM % 40000))
    cat >"$work/nginx.conf" <<CONF
load_module $module;
daemon off;
master_process off;
pid $work/nginx.pid;
error_log $work/error.log;
events {}
http {
    types { text/html html; text/xml xml; image/jpeg jpg; image/gif gif; text/css css; }
    default_type application/octet-stream;
    charset utf-8;
    access_log off;
    client_body_temp_path $work/tmp-body;
    proxy_temp_path $work/tmp-proxy;
    fastcgi_temp_path $work/tmp-fastcgi;
    uwsgi_temp_path $work/tmp-uwsgi;
    scgi_temp_path $work/tmp-scgi;
    server {
        listen 127.0.0.1:$port;
        root $work/site;
        location = /scripts/pictures.xsl { alias $xsl; }
        location ~ /pictures\.xml\$ { xslt_stylesheet $xsl; }
    }
}
CONF
    nginx -p "$work" -c "$work/nginx.conf" &
    nginx_pid=$!
    for _ in $(seq 50); do
        curl -s -o /dev/null "http://127.0.0.1:$port/check.html" && break
        kill -0 "$nginx_pid" 2>/dev/null || break
        sleep 0.1
    done
    curl -s -o /dev/null "http://127.0.0.1:$port/check.html" && break
    kill "$nginx_pid" 2>/dev/null || true
    wait "$nginx_pid" 2>/dev/null || true
    nginx_pid=""
done
[ -n "$nginx_pid" ] || { echo "FAIL: nginx did not start"; cat "$work/error.log"; exit 1; }
base="http://127.0.0.1:$port"

browser=(chromium --headless=new --no-sandbox --disable-gpu --no-first-run
         --user-data-dir="$work/profile" --hide-scrollbars)
"${browser[@]}" --virtual-time-budget=30000 --dump-dom \
    "$base/check.html?pictures=$pictures" >"$work/dom.html" 2>"$work/chromium.log"
result="$(sed -n 's:.*<pre id="result">\(.*\)</pre>.*:\1:p' "$work/dom.html")"
if [ "$result" != "PASS" ]; then
    echo "FAIL: the browser's check did not pass:"
    sed -n '/<pre id="result">/,/<\/pre>/p' "$work/dom.html"
    exit 1
fi
echo "the browser's check passed: $pictures pictures, both pages"
"${browser[@]}" --virtual-time-budget=10000 --dump-dom "$base/album/pictures.xml" \
    >"$work/xslt.html" 2>>"$work/chromium.log"
grep -q '<figure' "$work/xslt.html" || { echo "FAIL: the XSLT page shows no picture"; exit 1; }
for stray in 'Stray|Keyword' 'stray' 'Purple'; do
    if grep -q "$stray" "$work/xslt.html" "$album/index.html"; then
        echo "FAIL: a picture's tags ($stray) show on a page"
        exit 1
    fi
done

mkdir -p "$shots"
"${browser[@]}" --window-size=390,1100 --screenshot="$shots/gallery-phone.png" \
    "$base/album/index.html" 2>/dev/null
"${browser[@]}" --window-size=1280,900 --screenshot="$shots/gallery-desktop.png" \
    "$base/album/index.html" 2>/dev/null
echo "screenshots: $shots/gallery-phone.png, $shots/gallery-desktop.png"
