#!/usr/bin/env bash
# Makes the demo content folder the player runs in: settings, languages,
# fonts and the saved selection. Usage: make-demo.sh FOLDER
set -euo pipefail
out="${1:?usage: make-demo.sh FOLDER}"
mkdir -p "$out"/{langs/eng,fonts,states}
cd "$out"

cat > config.json <<'JSON'
{"AppWindowName" : "glimmerstray", "XRes" : 1280, "YRes" : 720, "FullScr" : false, "FullScrDesk" : false, "VSync" : true, "Framerate" : 60, "MouseSensitivity" : 100, "LeftHand" : false, "Mute" : false, "VolSound" : 128, "VolMusic" : 100, "VolSpeech" : 128, "Lang" : "eng"}
JSON

echo '{"eng":"English"}' > langs/natives.json

dejavu=/usr/share/fonts/truetype/dejavu
cp "$dejavu/DejaVuSans.ttf" "$dejavu/DejaVuSans-Bold.ttf" "$dejavu/DejaVuSansMono.ttf" fonts/
cat > fonts/fonts.json <<'JSON'
{"SystemFile":"DejaVuSansMono.ttf","SystemSize":14,
 "IntroFile":"DejaVuSans-Bold.ttf","IntroSize":40,
 "MetaFile":"DejaVuSans-Bold.ttf","MetaSize":32,
 "HelpFile":"DejaVuSans.ttf","HelpSize":20,
 "CreditsFile":"DejaVuSans.ttf","CreditsSize":28,
 "HoverFile":"DejaVuSans.ttf","HoverSize":20,
 "PhraseFile":"DejaVuSans.ttf","PhraseSize":24}
JSON

# The selection survives between runs; only a missing one is made.
[ -f states/verse.json ] || printf '"demo"' > states/verse.json
