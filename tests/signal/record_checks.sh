# Sourced by the signal end-to-end tests (after framesim_env.sh): the configuration record in
# the stopped frame's saved flash, and how it is checked against the frame's truth.

# The sensor fields of the record: line start (2 bytes), exposure, extra.
sensor_fields() { flash_bytes $((0x14004 + 4 * $1)) 4; }
# Column start and end, then the 20 band rows of a sensor.
window_block() { flash_bytes $((0x1400c + 33 * $1)) 4; }
band_rows() { flash_bytes $((0x14019 + 33 * $1)) 20; }
record_tag() { flash_bytes $((0x14000)) 4; }
whole_record() { flash_bytes $((0x14000)) 1936; }
expect_flash() {
    [ "$2" = "$3" ] || fail "$1: expected '$3', flash has '$2'"
}

# Every band the border lights must be stored within one row of where the frame says the band
# truly lies ("framesim band": a row per band, "-" for an unlit one).
expect_band_near_truth() {
    local sensor=$1 truth=$2 band=0 stored
    read -ra stored <<<"$(band_rows "$sensor")"
    for row in $truth; do
        if [ "$row" != "-" ]; then
            local got=$((16#${stored[$band]}))
            [ $((got - row)) -le 1 ] && [ $((row - got)) -le 1 ] ||
                fail "sensor $sensor band $band: stored row $got, the band lies at $row"
        fi
        band=$((band + 1))
    done
}

# Both sensors' band rows near the truth the running daemon gives ($1: "framesim band" output).
expect_bands_near_truth() {
    expect_band_near_truth 0 "$(sed -n 's/^left //p' <<<"$1")"
    expect_band_near_truth 1 "$(sed -n 's/^right //p' <<<"$1")"
}
