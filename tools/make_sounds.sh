#!/usr/bin/env bash
# Makes every clip of the game, assets/sounds/<Name>.ogg, one per sound name (mono, 22.05 kHz,
# low-quality Vorbis so the folder stays small): effects from sox synth voices and noise, voices
# from espeak-ng, and short seamless music loops from synth notes.
#
#   tools/make_sounds.sh [output-folder]      (default: assets/sounds beside this script)
#
# Needs sox with OGG support and espeak-ng (Debian: sox libsox-fmt-all espeak-ng); the game's
# build does not. The output repeats exactly from run to run (sox -R); the script checks that no
# two clips came out the same.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=tools/sound_kit.sh
source "$here/sound_kit.sh"
sound_kit make_sounds "${1:-$here/../assets/sounds}" sox espeak-ng

# ---------------------------------------------------------------------------------------------
# Building blocks. Every part is a mono WAV in $tmp.

# part FILE SECONDS SYNTH-AND-EFFECTS...: a synthesised sound.
part() {
  local file="$1" len="$2"
  shift 2
  "${SOX[@]}" -r "$rate" -c 1 -n "$tmp/$file.wav" synth "$len" "$@"
}
# rest FILE SECONDS: silence.
rest() { "${SOX[@]}" -r "$rate" -c 1 -n "$tmp/$1.wav" trim 0 "$2"; }
# join FILE PARTS...: the parts one after another.
join() {
  local file="$1"
  shift
  local args=()
  for p in "$@"; do args+=("$tmp/$p.wav"); done
  "${SOX[@]}" "${args[@]}" "$tmp/$file.wav"
}
# mix FILE PARTS...: the parts on top of each other.
mix() {
  local file="$1"
  shift
  local args=()
  for p in "$@"; do args+=("$tmp/$p.wav"); done
  "${SOX[@]}" -m "${args[@]}" "$tmp/$file.wav"
}
# say and emit come from sound_kit.sh.
# fx NAME SECONDS SYNTH-AND-EFFECTS...: a one-part effect.
fx() {
  local name="$1"
  shift
  part "fx_$name" "$@"
  emit "$name" "fx_$name"
}

# ---------------------------------------------------------------------------------------------
# Effects.

fx Tap 0.07 sine 1400-700 fade q 0.002 0.07 0.06
fx Pickup_item 0.2 sine 420-1300 fade q 0.005 0.2 0.09
fx Dropdown_item 0.24 triangle 900-220 fade q 0.005 0.24 0.12

for i in 0 1 2 3; do
  notes=(%15 %19 %22 %27)
  part "chg$i" 0.09 triangle "${notes[$i]}" fade q 0.003 0.09 0.05
done
join chg chg0 chg1 chg2 chg3
"${SOX[@]}" "$tmp/chg.wav" "$tmp/chg_echo.wav" pad 0 0.3 echo 0.8 0.7 70 0.45
emit Effect_change2 chg_echo

part snore1 1.1 brownnoise lowpass 450 tremolo 1.1 95 fade q 0.3 1.1 0.4
rest snoregap 0.25
join snore snore1 snoregap snore1
emit All_sleep snore

say baby en+f5 99 110 "waah waah" pitch 500 tremolo 7 40
emit Baby baby

for i in 0 1 2; do part "chirp$i" 0.07 sine "$((2900 + i * 200))-$((4300 + i * 150))" fade q 0.003 0.07 0.03; done
rest chirpgap 0.06
join chick chirp0 chirpgap chirp1 chirpgap chirp2 chirpgap chirp1
emit Bird_Chick chick

fx brushing_floor 1.2 whitenoise bandpass 3200 1500 tremolo 3.5 90 fade q 0.05 1.2 0.2

part beep1 0.09 square 660 fade q 0.004 0.09 0.02
part beep2 0.09 square 990 fade q 0.004 0.09 0.02
rest beepgap 0.05
join buttons beep1 beepgap beep2 beepgap beep1 beepgap beep2
"${SOX[@]}" "$tmp/buttons.wav" "$tmp/buttons_soft.wav" lowpass 3000
emit Button_machines buttons_soft

part creak 0.5 sawtooth 170-260 tremolo 28 80 lowpass 1400 fade q 0.05 0.5 0.1
part thud 0.12 sine 110-45 fade q 0.002 0.12 0.1
join wooddoor creak thud
emit Cabinet_wood wooddoor

part clank1 0.35 square 1500 fade q 0.001 0.35 0.33 lowpass 4500
part clank2 0.3 square 2250 fade q 0.001 0.3 0.28 lowpass 5000
join clank clank1 clank2
emit Cabinet clank

part drawer 0.12 brownnoise bandpass 900 600 fade q 0.01 0.12 0.05
part ching1 0.9 pluck %31 fade q 0.001 0.9 0.8
part ching2 0.9 sine 2637 fade q 0.001 0.9 0.85
mix ching ching1 ching2
join register drawer ching
emit Cash_Register register

say meow en+f4 90 100 "meeow" pitch 650 bandpass 1600 1200
emit Cat_Meow1 meow

fx cooking 1.5 whitenoise highpass 2200 tremolo 9 45 fade q 0.15 1.5 0.3

part kick 0.25 sine 140-45 fade q 0.002 0.25 0.22
part snare 0.25 whitenoise bandpass 2500 2000 fade q 0.001 0.25 0.23
join drums kick kick snare kick snare
emit drum drums

say quack en+m3 70 200 "quack quack" pitch 300 overdrive 8 bandpass 1200 900
emit duck quack

part munch 0.09 brownnoise bandpass 850 500 fade q 0.005 0.09 0.06
rest munchgap 0.1
join munches munch munchgap munch munchgap munch munchgap munch
emit EAT_OR_MUNCH munches

part fart 0.75 sawtooth 95-58 tremolo 24 85 lowpass 420 overdrive 12 fade q 0.03 0.75 0.25
emit FART fart

part alarm1 0.25 square 960
part alarm2 0.25 square 700
join alarm alarm1 alarm2 alarm1 alarm2 alarm1 alarm2
"${SOX[@]}" "$tmp/alarm.wav" "$tmp/alarm_soft.wav" lowpass 2500 fade q 0.01 1.5 0.1
emit Firealarm alarm_soft

for n in -14 -10 -7 -2; do
  idx=$((n + 20))
  part "str$idx" 1.6 pluck "%$n" fade q 0.001 1.6 1.2
  "${SOX[@]}" "$tmp/str$idx.wav" "$tmp/strp$idx.wav" pad "$(awk -v i="$idx" 'BEGIN { printf "%.3f", (i - 6) * 0.012 }')"
done
mix strum strp6 strp10 strp13 strp18
emit Guitar1 strum

part snip 0.04 whitenoise highpass 4500 fade q 0.001 0.04 0.03
rest snipgap 0.14
join snips snip snipgap snip snipgap snip
emit Hair_cutting snips

part dryer_air 1.6 pinknoise bandpass 1100 900 fade q 0.2 1.6 0.3
part dryer_motor 1.6 sine 190 fade q 0.2 1.6 0.3
mix dryer dryer_air dryer_motor
emit Hair_drying dryer

part blip 0.12 sine 1000 fade q 0.005 0.12 0.04
rest blipgap 0.6
join heart blip blipgap blip blipgap
emit Heart_Rate heart

part jingle 0.3 sine 3400 tremolo 31 90 fade q 0.005 0.3 0.1
part crank 0.9 brownnoise lowpass 320 tremolo 11 90 fade q 0.05 0.9 0.2
join ignition jingle crank
emit Keys_In_Ignition ignition

fx Mia_machine 1.4 sawtooth 220-260 tremolo 5 35 lowpass 1800 phaser 0.8 0.74 3 0.4 0.5 -t fade q 0.1 1.4 0.3

part hoo 0.4 sine 430-370 fade q 0.06 0.4 0.2
rest hoogap 0.18
join hoots hoo hoogap hoo
emit Owl hoots

part ring 0.8 sine 460 tremolo 20 100
rest ringgap 0.4
join rings ring ringgap ring
emit Phoneringing rings

say hello en+f3 60 150 "hello? hi!" sinc 400-3000 overdrive 4
emit Phonevoice hello

fx Printer 1.5 square 300 tremolo 8 80 lowpass 1500 fade q 0.05 1.5 0.15

say rooster en+m3 85 230 "cock a doodle doo" pitch 400 overdrive 6
emit Rooster rooster

fx Scan 0.16 sine 1850 fade q 0.004 0.16 0.03

fx Sewingmachine 1.3 square 120 tremolo 18 100 lowpass 1200 fade q 0.05 1.3 0.15

fx Spray2 0.7 whitenoise highpass 3200 fade q 0.12 0.7 0.35

part squeakup 0.3 sine 600-950 fade q 0.03 0.3 0.1
part squeakdown 0.3 sine 950-600 fade q 0.03 0.3 0.1
join swing squeakup squeakdown
emit Swingtoy swing

part squeak 0.12 sine 2100-3300 fade q 0.005 0.12 0.04
rest squeakgap 0.08
join mouse squeak squeakgap squeak
emit Toy_mouse_sound mouse

part rustle 0.45 brownnoise bandpass 1400 1200 tremolo 13 70 fade q 0.02 0.45 0.1
part bump 0.15 sine 85-40 fade q 0.002 0.15 0.13
join trash rustle bump
emit Trash trash

gaps=(0.09 0.13 0.07 0.16 0.1 0.08 0.14 0.11)
keys=()
for i in "${!gaps[@]}"; do
  part "key$i" 0.02 whitenoise bandpass $((2000 + i * 130)) 1200 fade q 0.001 0.02 0.015
  rest "keygap$i" "${gaps[$i]}"
  keys+=("key$i" "keygap$i")
done
join typing "${keys[@]}"
emit Typing typing

fx Water_can 1.2 pinknoise highpass 1500 tremolo 12 30 fade q 0.1 1.2 0.3
fx Wter_pouring 1.5 pinknoise lowpass 1200 tremolo 6 40 fade q 0.15 1.5 0.3

bloops=()
for i in 0 1 2 3 4; do
  part "bloop$i" 0.08 sine "$((280 + i * 70))-$((820 + i * 90))" fade q 0.005 0.08 0.04
  rest "bloopgap$i" "0.0$((4 + i))"
  bloops+=("bloop$i" "bloopgap$i")
done
join bubbles "${bloops[@]}"
emit Water bubbles

fx Writing 1.0 whitenoise bandpass 2500 1500 tremolo 5 80 fade q 0.05 1.0 0.15
fx Water_pouring2 1.2 brownnoise highpass 300 tremolo 3 50 fade q 0.15 1.2 0.3

# ---------------------------------------------------------------------------------------------
# Voices: a short friendly word, male (en+m3) and female (en+f3), pitched and paced for the mood.

voice() {  # NAME VOICE PITCH SPEED TEXT [EFFECTS...]
  local name="$1"
  shift
  say "v_$name" "$@"
  emit "$name" "v_$name"
}
for who in Male Female; do
  if [ "$who" = Male ]; then v=en+m3; base=35; else v=en+f3; base=60; fi
  voice "${who}_angry" "$v" "$((base - 20))" 185 "hey! no!"
  voice "${who}_cry" "$v" "$((base + 10))" 95 "boo hoo" tremolo 5 40
  voice "${who}_happy" "$v" "$((base + 30))" 170 "yay!"
  voice "${who}_normal" "$v" "$base" 150 "hmm, okay"
  voice "${who}_suprise" "$v" "$((base + 35))" 135 "wow!"
done

# The grown-up's gate: said when a child only taps a button a grown-up must hold.
voice Grownup_Hold en+f3 55 140 "Ask a grown-up to hold this button."

# ---------------------------------------------------------------------------------------------
# Music: 16 eighth notes of melody over 8 quarter notes of bass, note by note, so the loop's end
# meets its start on a beat with nothing ringing over.

# semitones NOTE: semitones from A4 ("C5" -> 3, "A3" -> -12).
semitones() {
  local n="$1" letter="${1:0:1}" rest="${1:1}" sharp=0
  if [ "${rest:0:1}" = "#" ]; then sharp=1; rest="${rest:1}"; fi
  if [ "${rest:0:1}" = "b" ]; then sharp=-1; rest="${rest:1}"; fi
  local idx
  case "$letter" in C) idx=0 ;; D) idx=2 ;; E) idx=4 ;; F) idx=5 ;; G) idx=7 ;; A) idx=9 ;; B) idx=11 ;;
    *) echo "make_sounds: bad note $n" >&2; exit 1 ;; esac
  echo $(((rest - 4) * 12 + idx + sharp - 9))
}
# notes FILE WAVE SAMPLES-PER-NOTE NOTES...: one note (or "r", a rest) after another.
notes() {
  local file="$1" wave="$2" len="$3"
  shift 3
  local parts=() i=0
  for n in "$@"; do
    if [ "$n" = r ]; then
      "${SOX[@]}" -r "$rate" -c 1 -n "$tmp/${file}_$i.wav" trim 0 "${len}s"
    else
      "${SOX[@]}" -r "$rate" -c 1 -n "$tmp/${file}_$i.wav" synth "${len}s" "$wave" "%$(semitones "$n")" \
        fade q 0.006 "${len}s" 0.04
    fi
    parts+=("${file}_$i")
    i=$((i + 1))
  done
  join "$file" "${parts[@]}"
}
# music NAME BPM MELODY-WAVE BASS-WAVE "MELODY" "BASS" [kick] [EFFECTS...]
music() {
  local name="$1" bpm="$2" lead="$3" low="$4" melody="$5" bass="$6"
  shift 6
  local eighth=$((rate * 30 / bpm))
  # shellcheck disable=SC2086
  notes "m_${name}_lead" "$lead" "$eighth" $melody
  # shellcheck disable=SC2086
  notes "m_${name}_bass" "$low" "$((eighth * 2))" $bass
  "${SOX[@]}" "$tmp/m_${name}_lead.wav" "$tmp/m_${name}_leadv.wav" vol 0.6
  "${SOX[@]}" "$tmp/m_${name}_bass.wav" "$tmp/m_${name}_bassv.wav" vol 0.45
  local tracks=("m_${name}_leadv" "m_${name}_bassv")
  if [ "${1:-}" = kick ]; then
    shift
    "${SOX[@]}" -r "$rate" -c 1 -n "$tmp/m_${name}_k.wav" synth 0.09 sine 150-50 fade q 0.002 0.09 0.07 \
      pad 0 1 trim 0 "$((eighth * 2))s"
    join "m_${name}_kick" $(for _ in 1 2 3 4 5 6 7 8; do echo "m_${name}_k"; done)
    "${SOX[@]}" "$tmp/m_${name}_kick.wav" "$tmp/m_${name}_kickv.wav" vol 0.7
    tracks+=("m_${name}_kickv")
  fi
  mix "m_$name" "${tracks[@]}"
  if [ $# -gt 0 ]; then
    "${SOX[@]}" "$tmp/m_$name.wav" "$tmp/m_${name}_fx.wav" "$@"
    mv "$tmp/m_${name}_fx.wav" "$tmp/m_$name.wav"
  fi
  emit "$name" "m_$name" -8
}

music MainScreen 120 triangle sine \
  "C5 E5 G5 E5 F5 A5 G5 r E5 G5 C6 G5 F5 D5 C5 r" "C3 E3 F3 A3 C3 E3 G2 B2"
music Map 108 pluck triangle \
  "G4 B4 D5 B4 C5 E5 D5 B4 A4 C5 B4 G4 A4 F#4 G4 r" "G2 D3 C3 G2 A2 D3 G2 D3"
music Room1_Nhahang 100 sine triangle \
  "F4 A4 C5 A4 Bb4 D5 C5 r A4 C5 F5 C5 G4 Bb4 A4 r" "F2 C3 Bb2 F2 C3 G2 F2 C3"
music Room3_School 132 square sine \
  "C5 C5 G5 G5 A5 A5 G5 r F5 F5 E5 E5 D5 D5 C5 r" "C3 G2 F3 C3 F3 C3 G2 C3" lowpass 1800
music Room4_cho 124 pluck square \
  "D5 F#5 A5 F#5 E5 G5 B5 A5 F#5 D5 E5 C#5 D5 A4 D5 r" "D3 A2 E3 A2 D3 B2 A2 D3" lowpass 2200
music Room7_2 116 triangle triangle \
  "Bb4 D5 F5 D5 Eb5 G5 F5 D5 C5 Eb5 D5 Bb4 C5 A4 Bb4 r" "Bb2 F2 Eb3 Bb2 F2 C3 Bb2 F2"
music Room7 104 sine sine \
  "E5 G#5 B5 G#5 A5 F#5 E5 r C#5 E5 F#5 G#5 B4 D#5 E5 r" "E3 B2 A2 E3 C#3 A2 B2 E3"
music Room8_bensong 96 sine triangle \
  "G4 A4 C5 D5 E5 D5 C5 A4 G4 A4 C5 A4 D5 C5 A4 r" "C3 G2 A2 E2 F2 C3 G2 C3"
music Room8_fire 140 square triangle \
  "A4 C#5 E5 A5 E5 C#5 A4 E4 B4 D5 F#5 B5 A5 E5 A4 r" "A2 E3 A2 E3 B2 E3 A2 E3" lowpass 2000
music Trungthu1 112 pluck sine \
  "D5 E5 G5 A5 G5 E5 D5 r B4 D5 E5 G5 E5 D5 B4 r" "G2 D3 E3 B2 C3 G2 D3 G2" kick
music Dance1 128 sawtooth square \
  "A4 A4 C5 A4 D5 C5 A4 G4 A4 A4 E5 D5 C5 A4 G4 E4" "A2 A2 F2 F2 C3 C3 G2 G2" kick lowpass 1600
music Dance2 124 square sawtooth \
  "E5 r E5 G5 r E5 D5 C5 E5 r E5 G5 A5 G5 E5 r" "C3 C3 A2 A2 F2 F2 G2 G2" kick lowpass 1500
music Radio 118 triangle pluck \
  "F5 E5 D5 C5 D5 E5 F5 G5 A5 G5 F5 E5 D5 E5 C5 r" "F2 C3 Bb2 F2 D3 A2 C3 F2" sinc 500-3200 overdrive 3
music TV 126 square triangle \
  "G5 E5 C5 E5 G5 C6 B5 G5 A5 F5 D5 F5 G5 D5 C5 r" "C3 G2 C3 G2 F2 G2 C3 G2" sinc 300-4000

# ---------------------------------------------------------------------------------------------
# Every clip must sound different from every other.
dupes="$(cd "$out" && md5sum -- *.ogg | awk '{ print $1 }' | sort | uniq -d)"
if [ -n "$dupes" ]; then
  echo "make_sounds: some clips came out the same" >&2
  exit 1
fi
echo "make_sounds: $(ls "$out"/*.ogg | wc -l) clips, $(du -ch "$out"/*.ogg | tail -1 | cut -f1) in $out"
