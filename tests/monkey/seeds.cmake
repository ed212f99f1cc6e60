# Runs of the monkey that once found a fault, replayed as they were: scene, seed and events.
set(PLAYTOWN_MONKEY_SEEDS
)
foreach(run ${PLAYTOWN_MONKEY_SEEDS})
  string(REPLACE ":" ";" parts ${run})
  list(GET parts 0 scene)
  list(GET parts 1 seed)
  list(GET parts 2 events)
  add_test(NAME Monkey.Seed_${scene}_${seed}
           COMMAND playtown_monkey --game $<TARGET_FILE:playtown> --scene ${scene} --events ${events} --seed ${seed}
                   --work ${CMAKE_CURRENT_BINARY_DIR}/monkey_seeds)
endforeach()
