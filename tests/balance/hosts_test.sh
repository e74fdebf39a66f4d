#!/usr/bin/env bash
# scripts/balance --hosts gives the same CSV rows as the local run of the same jobs: the
# "other machine" is this one, reached over SSH through a private sshd on a free local port
# with throwaway keys (nothing outside the temporary folder is read or changed, but sshd's
# empty privilege-separation folder when it runs as root). Exit 77 (skipped) without sshd,
# ssh, ssh-keygen or GNU parallel.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
for tool in /usr/sbin/sshd ssh ssh-keygen parallel; do
  command -v "$tool" >/dev/null || { echo "hosts_test: no $tool (scripts/install-deps installs it)"; exit 77; }
done
work=$(mktemp -d)
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

ssh-keygen -q -t ed25519 -N "" -f "$work/host_key"
ssh-keygen -q -t ed25519 -N "" -f "$work/client_key"
cp "$work/client_key.pub" "$work/authorized_keys"
chmod 600 "$work/authorized_keys"
port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$work/sshd_config" <<CONF
Port $port
ListenAddress 127.0.0.1
HostKey $work/host_key
AuthorizedKeysFile $work/authorized_keys
PidFile $work/sshd.pid
StrictModes no
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
CONF
[ "$(id -u)" -eq 0 ] && mkdir -p /run/sshd
/usr/sbin/sshd -D -e -f "$work/sshd_config" 2>"$work/sshd.log" &
pid=$!
ssh_cmd="ssh -i $work/client_key -p $port -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o BatchMode=yes -o LogLevel=ERROR $(id -un)@127.0.0.1"
for _ in $(seq 50); do
  $ssh_cmd true 2>/dev/null && break
  sleep 0.1
done
$ssh_cmd true || { echo "hosts_test: the local sshd did not answer:"; cat "$work/sshd.log"; exit 1; }
echo "2/$ssh_cmd" > "$work/hosts"

jobs=(--levels 1-3 --seeds 2 --pace human,exact --control swipes --no-plot)
"$root/scripts/balance" "${jobs[@]}" --out "$work/local" >/dev/null
"$root/scripts/balance" "${jobs[@]}" --hosts "$work/hosts" --out "$work/hosts-run" >/dev/null
rows=$(($(wc -l < "$work/local/balance.csv") - 1))
[ "$rows" -eq 12 ] || { echo "hosts_test: the local run wrote $rows rows, not 12"; cat "$work/local/balance.csv"; exit 1; }
if ! diff "$work/local/balance.csv" "$work/hosts-run/balance.csv"; then
  echo "hosts_test: the run over SSH wrote other rows than the local run (above)"
  exit 1
fi
echo "hosts_test: $rows rows, the same over SSH as locally"
