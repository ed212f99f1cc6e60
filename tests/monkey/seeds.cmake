# Runs of the monkey that once found a fault, replayed as they were: scene, seed and events.
#   Room5:1:300  a finger on a floor stain logged a missing draw order
#   Room6:1:300  the same on a cobweb
#   Room8:1:900  the fisher's hat taken off his head came back on it after a restart
set(PLAYTOWN_MONKEY_SEEDS
  Room5:1:300
  Room6:1:300
  Room8:1:900
)
foreach(run ${PLAYTOWN_MONKEY_SEEDS})
  string(REPLACE ":" ";" parts ${run})
  list(GET parts 0 scene)
  list(GET parts 1 seed)
  list(GET parts 2 events)
  add_test(NAME Monkey.Seed_${scene}_${seed}
           COMMAND playtown_monkey --game $<TARGET_FILE:playtown> --scene ${scene} --events ${events} --seed ${seed}
                   --work ${CMAKE_CURRENT_BINARY_DIR}/monkey_seeds)
  set_tests_properties(Monkey.Seed_${scene}_${seed} PROPERTIES LABELS monkey TIMEOUT 1500)
endforeach()
