#pragma once
// The eatery's corners played by script, shared by the tests that play them alone and the one
// that plays a whole meal. Each starts with the camera where the room opens (x 0) and leaves it
// elsewhere; `dump(name)` gives a script line that writes a dump under `name`.
#include <functional>
#include <string>

namespace pt::test::room1 {

using DumpLine = std::function<std::string(const char*)>;

// Pans the room: the finger held still a moment before it is let go, so the camera stops there.
inline std::string Pan(float from, float to, float y = 2.5f) {
  return "down " + std::to_string(from) + " " + std::to_string(y) + "\nmove " + std::to_string(to) + " " +
         std::to_string(y) + "\nwait 30\nup\nwait 30\n";
}

// The stove corner: the stove lit, one egg into the frying pan on it, the other straight onto the
// stove beside the pan.
inline std::string CookEggs(const DumpLine& dump) {
  return "wait 10\n"
         "down 6.0 3.0                  # along the room, held still before letting go\n"
         "move -2.0 3.0\nwait 5\nup\nwait 30\n"
         "down 14.0 3.0                 # on to the stove corner\n"
         "move 6.0 3.0\nwait 5\nup\nwait 60\n" +
         dump("cold.json") +
         "tap 19.45 -1.9                # the stove's knob: lit\n"
         "wait 10\n"
         "down 21.5 -2.0                # an egg from the counter into the pan\n"
         "wait 3\nmove 21 -1.5\nmove 20 -1\nmove 19 -0.9\nmove 18.75 -1.0\nwait 5\nup\nwait 90\n"
         "down 22.05 -2.0               # the other egg straight onto the stove, beside the pan\n"
         "wait 3\nmove 21 -1.5\nmove 19.5 -1.0\nmove 18 -1.0\nmove 17.8 -1.1\nwait 5\nup\nwait 90\n" +
         dump("cooked.json");
}

// The coffee corner: a pack over the first glass, the milk over the black maker, a tap on the white
// one, and the glass of coffee carried along the room to the guest (where the room opens her), who
// drinks it; the glass is let go at x 5.2.
inline std::string BrewAndDrinkCoffee(const DumpLine& dump) {
  std::string pan;
  for (int i = 0; i < 4; ++i) pan += "down 6.0 3.0\nmove -2.0 3.0\nwait 5\nup\nwait 10\n";
  return "wait 10\n" + pan +
         "down 32.2 0.9                # a coffee pack from the shelf over the first glass\n"
         "wait 3\nmove 32.3 0.3\nmove 32.5 -0.3\nwait 80\n"
         "move 32.2 1.2\nwait 5\nup\nwait 60\n" +
         dump("black.json") +
         "down 34.3 0.8                # the condensed milk over the black maker\n"
         "wait 3\nmove 33.5 0.3\nmove 32.5 0.0\nwait 80\n"
         "move 34.3 1.1\nwait 5\nup\nwait 60\n" +
         dump("white.json") +
         "tap 32.5 -0.2                # the filter comes off\n"
         "wait 60\n" +
         dump("brewed.json") +
         "down 32.5 -0.4               # the glass of coffee to the screen's left edge: the room follows\n"
         "wait 3\nmove 26.0 -1.0\nmove 20.8 -1.5\nmove 19.3 -1.5\nwait 2\nmove 19.15 -1.5\nwait 200\n"
         "move 4.0 -2.5                # to the guest's mouth\n"
         "move 6.4 -2.8\nwait 70\n" +
         dump("drunk.json") + "move 5.2 0.3\nwait 5\nup\nwait 90\n";
}

// From the room's start to the camera at x 16 (the guest, where the room opens her, at the view's
// left edge) ...
inline std::string ToTheGuest() { return "wait 40\n" + Pan(9, 1) + Pan(14, 6); }
// ... and on to the soup counter at x 24.
inline std::string ToTheSoups() { return Pan(22, 14); }

// Carries what lies at (x, y) into the bowl at `bowlX` and lets it go there.
inline std::string IntoBowl(float x, float y, float bowlX) {
  return "down " + std::to_string(x) + " " + std::to_string(y) + "\nwait 3\nmove 26 0\nmove " + std::to_string(bowlX) +
         " -0.6\nwait 5\nup\nwait 90\n";
}

// The soup counter: the guest taken along to it (never near the view's edge, where the bag would
// take her), the five bun bo ingredients into the first bowl, its broth fetched with the ladle, and
// quay and scallion into the second bowl, which still lacks its chao long. Ends with the camera at
// the counter.
inline std::string MakeBunBo(const DumpLine& dump) {
  std::string made = ToTheGuest() + "down 6.4 -3.2\nwait 3\nmove 12 -3.2\nmove 18 -3.2\nwait 5\nup\nwait 60\n" +
                     ToTheSoups() + "down 18 -3.1\nwait 3\nmove 21 -3.1\nmove 24 -3.1\nwait 5\nup\nwait 60\n" +
                     dump("there.json");
  for (float x : {23.0f, 23.5f, 24.0f, 24.5f, 25.0f}) made += IntoBowl(x, 1.65f, 28.6f);
  made += dump("filled.json");
  made += "down 27.7 -0.6               # the ladle: into the bun bo pot's broth ...\n"
          "wait 3\nmove 27.7 0.3\nmove 25 0.3\nmove 23.35 0.3\nmove 23.35 -0.65\nwait 10\n" +
          dump("dipped.json") +
          "move 23.35 0.3\nmove 26 0.3\nmove 28.6 0.3\nmove 28.6 -1.0\nwait 10\n"
          "move 28.6 0.3\nmove 27.7 0.3\nmove 27.7 -0.6\nwait 5\nup\nwait 60\n";
  made += IntoBowl(25.5f, 1.65f, 29.55f) + IntoBowl(26.0f, 1.65f, 29.55f);
  return made;
}

// With the camera at the soup counter and the guest beside it: the bun bo, held by its rim, to the
// guest's mouth for over a second, then put back on the counter.
inline std::string FeedBunBo(const DumpLine& dump) {
  return "down 28.95 -1.15\nwait 3\nmove 27 -2\nmove 25 -2.0\nmove 24 -1.3\nwait 80\n" + dump("eaten.json") +
         "move 27 -1.5\nmove 28.6 -0.9\nwait 5\nup\nwait 200\n";
}

// Leaves the room for a moment and comes back: the camera is where the room opens again.
inline std::string LeaveAndComeBack() { return "scene Sandbox\nwait 10\nscene Room1\nwait 10\n"; }

}  // namespace pt::test::room1
