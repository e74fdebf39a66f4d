# The page's copy of the content folder:
#   cmake -DSOURCE=content -DDEST=dir -DSUBSET=pyftsubset -DOGGENC=oggenc -P this
# The same files, except that each font keeps only the glyphs the interface bakes (code points
# 32 to 255, Font::kFirst and kCount in engine/ui/ui.h): the same outlines and metrics, so the
# same text, at a twentieth of the download; and each sound is compressed as Ogg Vorbis under
# its own name (the clip loader tells the two by their first bytes), a tenth of the WAV.
file(REMOVE_RECURSE ${DEST})
file(COPY ${SOURCE}/ DESTINATION ${DEST} PATTERN README.md EXCLUDE)  # the folder's documentation stays home
file(GLOB_RECURSE fonts ${DEST}/*.ttf)
foreach(font ${fonts})
  execute_process(COMMAND ${SUBSET} ${font} --unicodes=U+0020-00FF --layout-features= --output-file=${font}.part
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${font}: the font could not be cut down for the page: ${errors}")
  endif()
  file(RENAME ${font}.part ${font})
endforeach()
file(GLOB_RECURSE sounds ${DEST}/*.wav)
foreach(sound ${sounds})
  execute_process(COMMAND ${OGGENC} -Q -q 3 -o ${sound}.ogg ${sound} RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${sound}: the sound could not be compressed for the page: ${errors}")
  endif()
  file(RENAME ${sound}.ogg ${sound})
endforeach()
