# Sourced by scripts/debian.sh and scripts/release.sh.
# process_tree PID: prints PID and every process below it, which a stop
# kills whole: sbuild's and the chroot's processes run in sessions and
# process groups of their own, out of reach of the step's group.
process_tree() {
  local pids=("$1") all i=0 pid parent
  all=$(ps -e -o pid=,ppid=) || true
  while [ $i -lt ${#pids[@]} ]; do
    while read -r pid parent; do
      [ "$parent" != "${pids[$i]}" ] || pids+=("$pid")
    done <<<"$all"
    i=$((i + 1))
  done
  echo "${pids[@]}"
}
