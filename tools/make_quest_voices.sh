#!/usr/bin/env bash
# Speaks every quest of the catalogue (assets/Prefabs/Quests/QuestMgr.json, written by
# tools/make_quest_catalogue.py) so that a child who cannot read hears what to do: one clip per
# quest, assets/sounds/<voice>.ogg, where <voice> is the quest's "voice" ("Quest_FeedCat").
# The clips are encoded as tools/make_sounds.sh encodes its own (mono, 22.05 kHz, low-quality
# Vorbis, peak-normalised); "Quest_" clips the catalogue no longer names are removed.
#
#   tools/make_quest_voices.sh [output-folder]      (default: assets/sounds beside this script)
#
# Needs python3, sox with OGG support and espeak-ng (Debian: sox libsox-fmt-all espeak-ng); the
# game's build does not. The output repeats exactly from run to run (sox -R).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
catalogue="$here/../assets/Prefabs/Quests/QuestMgr.json"
# shellcheck source=tools/sound_kit.sh
source "$here/sound_kit.sh"
sound_kit make_quest_voices "${1:-$here/../assets/sounds}" python3 sox espeak-ng
# A warm, unhurried voice: a child hears every word.
voice=en+f3
pitch=58
speed=138

# One line per quest: its voice clip, a tab, the words spoken (its description).
python3 - "$catalogue" >"$tmp/quests.tsv" <<'EOF'
import json, sys
with open(sys.argv[1]) as f:
    infos = json.load(f)["components"][0]["m_questInfos"]
for q in infos:
    voice = q.get("voice", "")
    if not voice.startswith("Quest_") or "/" in voice:
        sys.exit("make_quest_voices: quest %d has no voice of its own (Quest_...): %r" % (q["id"], voice))
    print("%s\t%s" % (voice, q["description"].replace("\t", " ")))
EOF

made=()
while IFS=$'\t' read -r clip words; do
  # A little quiet after the words, so the clip does not end on a click.
  say said "$voice" "$pitch" "$speed" "$words" pad 0 0.3
  emit "$clip" said
  made+=("$clip.ogg")
done <"$tmp/quests.tsv"

# Clips of quests the catalogue dropped go too.
for f in "$out"/Quest_*.ogg; do
  [ -e "$f" ] || continue
  printf '%s\n' "${made[@]}" | grep -qxF "$(basename "$f")" || rm -f "$f"
done

bytes="$(cd "$out" && cat "${made[@]}" | wc -c)"
echo "make_quest_voices: ${#made[@]} clips, $((bytes / 1024)) KB in $out"
