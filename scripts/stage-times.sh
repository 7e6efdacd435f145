# Sourced by the test script: `stage NAME COMMAND...` runs the command and
# notes its wall time; the table of every stage is printed when the script
# ends, whether it passed or failed, so that a slower stage shows the day it
# lands. A function stage_epilogue, when the script defines one, runs after
# the table.
_stage_rows=()
_stage_start=$(date +%s)

stage() {
  local name=$1 t0 rc=0
  shift
  t0=$(date +%s)
  "$@" || rc=$?
  _stage_rows+=("$(printf '%-16s %6d s%s' "$name" $(($(date +%s) - t0)) "$([ $rc -eq 0 ] || echo "  (failed, $rc)")")")
  return $rc
}

_stage_report() {
  local rc=$?
  echo
  echo "stage times ($(nproc) cores):"
  local row
  for row in "${_stage_rows[@]}"; do echo "  $row"; done
  printf '  %-16s %6d s\n' "total" $(($(date +%s) - _stage_start))
  if declare -F stage_epilogue >/dev/null; then stage_epilogue || true; fi
  return $rc
}
trap _stage_report EXIT
