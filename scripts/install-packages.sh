#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need, when any is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-pdf-dev qt6-image-formats-plugins
  libpugixml-dev libsodium-dev libbenchmark-dev
  postgresql iso-codes sqlite3 libsqlite3-dev libpq-dev
  openssl  # certificates for the tests of TLS connections
  zlib1g-dev  # the preview's tests write large pictures a row at a time
  libpng-dev libtiff-dev  # the preview reads PNG and TIFF a band at a time
  poppler-utils  # the report tests read their PDFs back with pdftotext, as a reader's PDF viewer reads them
  locales  # the sources from which a test makes the Turkish locale its PostgreSQL server runs under
  libcups2-dev  # the viewer asks the print system (CUPS) whether it took a job: Qt does not say
  cups-daemon cups-client  # the print tests run a print scheduler of their own with queues made by its tools
  tzdata  # the date tests run under named zones (Sao Paulo, Santiago, Kiritimati, Pago Pago, New York)
  pgbouncer  # the pooler tests run the programs through a pgbouncer of their own in transaction mode
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
