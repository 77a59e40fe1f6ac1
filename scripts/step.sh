# Steps of the build scripts: each step's output goes to $log_dir/<name>.log and is shown only
# when the step fails, which ends the script. Sourced; the caller sets log_dir.

step() {
  local name=$1
  shift
  local log=$log_dir/$name.log start=$SECONDS
  echo "== $name"
  # A subshell of its own, so that `set -e` holds inside the step.
  set +e
  (
    set -e
    "$@"
  ) >"$log" 2>&1
  local status=$?
  set -e
  if [ $status -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "$(basename "$0"): step '$name' failed (whole log: $log)" >&2
    exit 1
  fi
  echo "   $((SECONDS - start)) s"
}

