# Sourced by the window tests. lay_out_player_content FIXTURE_DIR WINDOW_NAME
# lays out, in the working folder, what the player reads up to a verse: a
# 640 x 480 window named WINDOW_NAME with sound on, the menu's content and the
# verse "alpha" from the fixture (made by tools/make-verse-fixture.sh), one
# language, the fonts, the intro's strings and grey 40 x 20 logos, and the
# credits' lines.
lay_out_player_content() {
  local fixture="$1" name="$2"
  cat > config.json <<JSON
{"AppWindowName":"$name","XRes":640,"YRes":480,"FullScr":false,"FullScrDesk":false,"VSync":false,
 "Framerate":30,"MouseSensitivity":100,"LeftHand":false,"Mute":false,"VolSound":64,"VolMusic":64,"VolSpeech":64,
 "Lang":"eng"}
JSON
  cp -r "$fixture/langs" "$fixture/animages" "$fixture/cinemas" "$fixture/sounds" .
  mkdir -p verses fonts states animages/intro
  cp -r "$fixture/verses/alpha" verses/alpha
  echo '{"eng":"English"}' > langs/natives.json
  cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf fonts/
  cat > fonts/fonts.json <<'JSON'
{"SystemFile":"DejaVuSans.ttf","SystemSize":12,"IntroFile":"DejaVuSans.ttf","IntroSize":24,
 "MetaFile":"DejaVuSans.ttf","MetaSize":16,"HelpFile":"DejaVuSans.ttf","HelpSize":14,
 "CreditsFile":"DejaVuSans.ttf","CreditsSize":16,"HoverFile":"DejaVuSans.ttf","HoverSize":14,
 "PhraseFile":"DejaVuSans.ttf","PhraseSize":16}
JSON
  echo '{"quote":"A quote"}' > langs/eng/intro.json
  printf 'Credits\n' > langs/eng/credits.txt
  convert -size 40x20 xc:'#808080' -strip PNG24:animages/intro/glimmerstray.png
  cp animages/intro/glimmerstray.png animages/intro/tovanitemin.png
}
