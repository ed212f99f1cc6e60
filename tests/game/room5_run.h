#pragma once
// The free home (Room5) played by script: what its tests share.
#include "cli_fixture.h"

#include <string>

namespace pt::test {

class Room5Run : public GameRun {
 protected:
  // The state `component` of the object named `name` in the dump (a copy: what is missing reads
  // as an empty object, and a missing object fails the test).
  static json State(const json& d, const std::string& name, const std::string& component) {
    const json* o = Named(d, name);
    EXPECT_NE(o, nullptr) << name;
    if (!o || !o->contains("state") || !(*o)["state"].contains(component)) return json::object();
    return (*o)["state"][component];
  }
  static float CameraX(const json& d) {
    const json* camera = Named(d, "Main Camera");
    return camera ? (*camera)["position"][0].get<float>() : -1000.0f;
  }
};

}  // namespace pt::test
