# take_programs [NAME=]PATH...: copies of the programs to measure, where the
# compositor's user may run them, in `programs`, with their names in `names`
# (NAME, or else the name of the build folder the program lies in).
take_programs() {
    local program name
    names=() programs=()
    for program in "$@"; do
        name=${program%%=*}
        [ "$name" != "$program" ] || name=$(basename "$(dirname "$(dirname "$program")")")
        program=${program#*=}
        cp "$program" "$BIN/orrin-${#programs[@]}"; chmod 755 "$BIN/orrin-${#programs[@]}"
        names+=("$name") programs+=("$BIN/orrin-${#programs[@]}")
    done
}
