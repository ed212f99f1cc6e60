# Runs of the monkey that once found a fault, replayed as they were: scene, seed and events.
#   Room5:1:300     a finger on a floor stain logged a missing draw order
#   Room6:1:300     the same on a cobweb
#   Room8:1:900     the fisher's hat taken off his head came back on it after a restart
#   Room2:1:1176    a sun hat not in the room before a restart was there after it
#   Room8:1:1176    the fisher's hat, gone from the room, was back after a restart
#   Sandbox:1:1176  a worn sun hat ended up a child of the table and its position was not kept
#   Sandbox:2:2400  a second sun hat after a visit to another room: one worn, one on the tray
#   Room3:1:1176    a banh mi more after leaving the room and coming back (4, then 5): the room made
#                   again the bread lying on the bread in the boy's hand
#   Room1:4:900     the same with a bowl on the plate in the cook's hand (2, then 3); and, once a
#                   script's scene change left rooms as the map button does, the cook stood on a
#                   plate carried onto the counter was off it after a visit (Room1:1 found it too)
#   Room4:3:900     the seller let go in the air and sent back was shown in the air again after leaving
#                   the room, and elsewhere after a restart
#   Room2:4:900     the salon's cape worn by the tailor was made again by the room after a visit; and
#                   the tailor let go in the air and sent back was shown in the air after leaving, and
#                   where he was sent back only after a restart (as the seller in Room4:3:900)
#   Room3:8:1200    the teacher's glasses were gone after a visit and back after a restart
#   Room3:9:1200    the same
#   Room7:4:900     the mechanic's cap came back after a restart (as the room was before it was redrawn)
#   Room7:10:1200   the same in the room as it is now
#   Room7:5:900     a plaster on the doctor came off him after a visit elsewhere (the townspeople
#                   waiting out of sight touched it), and one kept on him was back where it had
#                   lain after a restart
#   Room8:2:900     a ball rocking on the bank dipped a corner into the river with every rock, and had
#                   a wave after a restart that it had not had before
#   Room1:32:1200   a cane juice more with every visit (3, then 4) while the cook carried off the bowl
#                   it stood in: the room's own bottle found its place at wake and went into the
#                   bowl in his hand before the room's copies of what he carries were dropped
#   Room1:34:1200   the plates taken off the stack were gone while the cook carried the stack off (the
#                   room's copy of the stack went with the plates it had been given by the scene), and
#                   back after a restart
set(PLAYTOWN_MONKEY_SEEDS
  Room5:1:300
  Room6:1:300
  Room8:1:900
  Room2:1:1176
  Room8:1:1176
  Sandbox:1:1176
  Sandbox:2:2400
  Room3:1:1176
  Room1:4:900
  Room4:3:900
  Room2:4:900
  Room3:8:1200
  Room3:9:1200
  Room7:4:900
  Room7:10:1200
  Room7:5:900
  Room8:2:900
  Room1:32:1200
  Room1:34:1200
)
# Runs that show faults still open, kept disabled until they are mended (then move them above and
# enable the scene's own test in CMakeLists.txt). Each fails the same way on every build.
set(PLAYTOWN_MONKEY_OPEN
)
# Each run plays in a folder of its own: two runs of one scene played at once share no data folder.
foreach(run ${PLAYTOWN_MONKEY_SEEDS} ${PLAYTOWN_MONKEY_OPEN})
  string(REPLACE ":" ";" parts ${run})
  list(GET parts 0 scene)
  list(GET parts 1 seed)
  list(GET parts 2 events)
  set(name Monkey.Seed_${scene}_${seed}_${events})
  add_test(NAME ${name}
           COMMAND playtown_monkey --game $<TARGET_FILE:playtown> --scene ${scene} --events ${events} --seed ${seed}
                   --work ${CMAKE_CURRENT_BINARY_DIR}/monkey_seeds/${scene}_${seed}_${events})
  set_tests_properties(${name} PROPERTIES LABELS monkey TIMEOUT 1500)
  if(run IN_LIST PLAYTOWN_MONKEY_OPEN)
    set_tests_properties(${name} PROPERTIES DISABLED TRUE)
  endif()
endforeach()
