# gs_verse_fixture(TARGET DIR): a target that writes the test verse "alpha" and
# the player's cursor pictures under DIR with tools/make-verse-fixture.sh.
function(gs_verse_fixture target dir)
  add_custom_command(
    OUTPUT ${dir}/verses/alpha/verse.json
    COMMAND ${GS_ROOT}/tools/make-verse-fixture.sh ${dir}
    DEPENDS ${GS_ROOT}/tools/make-verse-fixture.sh
    COMMENT "Generating the test verse in ${dir}")
  add_custom_target(${target} DEPENDS ${dir}/verses/alpha/verse.json)
endfunction()
