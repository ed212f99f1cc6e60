# Sourced by the sound tools (make_sounds.sh, make_quest_voices.sh): the folders, the rates and the
# two steps every clip takes, so that every clip of the game is made and encoded alike.

# sound_kit TOOL OUT-FOLDER NEEDED-COMMAND...: checks the commands, makes OUT-FOLDER and a scratch
# folder removed at exit; sets out, tmp, rate, out_rate and SOX.
sound_kit() {
  local me="$1"
  out="$2"
  shift 2
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$me: $tool is not installed" >&2; exit 1; }
  done
  mkdir -p "$out"
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  # Parts are made at 44.1 kHz (sox's plucked string needs it) and the clips written at 22.05 kHz.
  rate=44100
  out_rate=22050
  SOX=(sox -R -q -V1)
}

# say FILE VOICE PITCH SPEED TEXT [EFFECTS...]: espeak-ng speaking, into the part $tmp/FILE.wav.
say() {
  local file="$1" voice="$2" pitch="$3" speed="$4" text="$5"
  shift 5
  espeak-ng -v "$voice" -p "$pitch" -s "$speed" --stdout "$text" |
    "${SOX[@]}" -t wav - -r "$rate" -c 1 "$tmp/$file.wav" "$@"
}

# emit NAME PART [LEVEL-dB]: encodes a part as the clip NAME, peak-normalised to LEVEL.
emit() {
  local name="$1" file="$2" level="${3:--3}"
  "${SOX[@]}" "$tmp/$file.wav" -r "$out_rate" -c 1 -C 0 "$out/$name.ogg" norm "$level"
}
