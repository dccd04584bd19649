#!/usr/bin/env bash
# Routine names have one spelling. The game's code calls routines through their constants (kName),
# never a quoted name, so a misspelt call does not compile; and every routine the scene data calls
# by name (button and touch targets, animation events, relays) is registered by some behaviour. A
# misspelt name would otherwise only be logged when it is called.
set -euo pipefail
cd "${1:?usage: routine_names.sh SOURCE_DIR}"

quoted=$(grep -rnE '\b(Invoke|InvokeRepeating|CancelInvoke|IsInvoking|CallRoutine|HasRoutine)\("' src --include='*.cpp' \
  --include='*.h' | grep -v '^src/engine/' || true)
if [[ -n "$quoted" ]]; then
  echo "routines called by a quoted name (declare a kName constant beside the registration):" >&2
  echo "$quoted" >&2
  exit 1
fi

# The data's names: "routine": "X" fields and the lists of "routines": [...] that relays forward.
used=$(for f in $(grep -rlE '"routines?"' assets); do
  tr -d '\n' <"$f" | grep -oE '"routine": *"[^"]+"|"routines": *\[[^]]*\]' | grep -oE '"[^"]+"' |
    grep -vE '^"routines?"$' | tr -d '"'
done | sort -u)

# The code's names: Routine("X", ...) and Routine(kX, ...) with the constant's spelling.
registered=$({
  grep -rhoE '\bRoutine\("[^"]+"' src | sed -E 's/.*\("//; s/"$//'
  for k in $(grep -rhoE '\bRoutine\(([A-Za-z_]+::)*k[A-Za-z0-9_]+' src | sed -E 's/.*[(:]//' | sort -u); do
    grep -rhoE "\b$k = \"[^\"]+\"" src | sed -E 's/.*= "//; s/"$//'
  done
} | sort -u)

if [[ -z "$used" || -z "$registered" ]]; then
  echo "found no routine names (data: $(wc -w <<<"$used"), code: $(wc -w <<<"$registered"))" >&2
  exit 1
fi
missing=$(comm -23 <(echo "$used") <(echo "$registered"))
if [[ -n "$missing" ]]; then
  echo "routines the scene data calls that no behaviour registers:" >&2
  for name in $missing; do
    echo "  $name ($(grep -rlE "\"$name\"" assets | tr '\n' ' '))" >&2
  done
  exit 1
fi
echo "$(wc -w <<<"$used") routine names in the scene data, all registered"
