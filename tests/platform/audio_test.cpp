// The audio system on its silent backend: sources, timed clip ends, loops, scene lifetime,
// one-shots, clip lengths read from OGG pages, and the fall back when no device opens.
#include "fixtures/engine_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pt::test {
namespace {

// The bytes of an OGG page of stream 77 (CRC left at 0: lengths are read without checking it).
std::string OggPage(uint8_t headerType, int64_t granule, uint32_t sequence, const std::string& body) {
  // Writes the page byte by byte, with multi-byte numbers lowest byte first, so the result does
  // not depend on the machine's byte order. The header comes to 28 bytes before the body.
  std::string page = "OggS";
  page += char(0);
  page += char(headerType);
  // The cast to unsigned keeps the shifts well defined for a negative position: -1 becomes eight
  // 0xff bytes, which in OGG marks a page on which no packet ends.
  for (int i = 0; i < 8; ++i) page += char((uint64_t(granule) >> (8 * i)) & 0xff);
  for (uint32_t v : {77u, sequence, 0u})
    for (int i = 0; i < 4; ++i) page += char((v >> (8 * i)) & 0xff);
  // One segment, whose length is the single byte that follows. The body must therefore stay below
  // 255 bytes, since 255 would mean that the packet goes on in another segment.
  page += char(1);
  page += char(body.size());
  return page + body;
}

// A Vorbis stream's pages without audio: the identification header (the sample rate) and a last
// page whose granule position says how many samples there are.
std::string FakeOgg(uint32_t rate, int64_t samples) {
  std::string id = std::string(1, char(1)) + "vorbis";
  id += std::string(4, char(0));  // version
  id += char(1);                  // channels
  for (int i = 0; i < 4; ++i) id += char((rate >> (8 * i)) & 0xff);
  id += std::string(12, char(0));  // bitrates
  id += char(0x88);                // block sizes
  id += char(1);                   // framing
  // Header type 2 opens the stream and 4 closes it. The middle page's position of -1 gives no
  // length, so the length has to come from the last page: 11025 samples / 22050 per second = 0.5
  // s.
  return OggPage(2, 0, 0, id) + OggPage(0, -1, 1, "comments") + OggPage(4, samples, 2, std::string(1, char(0)));
}

// Gives each test an engine with a silent audio system and three sound files: two that give a
// length and one that is no OGG at all. Time passes through Frames, at 1/60 s a frame, so clip
// ends fall on known frames.
class Audio : public EngineFixture {
 protected:
  Audio() {
    WriteFile("sounds/Half.ogg", FakeOgg(22050, 11025));  // 0.5 s
    WriteFile("sounds/Blip.ogg", FakeOgg(44100, 220));    // 5 ms, shorter than a frame
    WriteFile("sounds/Broken.ogg", "not a sound");
    AudioOptions options;
    options.backend = AudioBackend::Silent;
    auto system = std::make_unique<AudioSystem>(options);
    // The plain pointer is taken before the move, which leaves the unique_ptr empty. The engine
    // owns the system from then on and m_audio just borrows it.
    m_audio = system.get();
    GetEngine().AddSystem(std::move(system));
  }

  // Makes a source on a new object of its own. It stays silent until Play is called, because the
  // clip is set after the component has been added.
  AudioSource* MakeSource(const std::string& clip, bool loop = false) {
    GameObject* go = GetEngine().CreateGameObject("Speaker");
    auto* source = go->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetLoop(loop);
    return source;
  }

  AudioSystem* m_audio = nullptr;
};

TEST_F(Audio, ReadsClipLengthsFromOggPages) {
  // An empty length means that the file must give none, whether it is unreadable or absent.
  struct Case {
    std::string file;
    std::optional<double> length;
  };
  const std::vector<Case> cases = {
      {"Half.ogg", 0.5},
      {"Blip.ogg", 220.0 / 44100.0},
      {"Broken.ogg", std::nullopt},
      {"Missing.ogg", std::nullopt},
  };
  // 40 bytes are the 28-byte page header and 12 bytes of the identification packet (7 for type and
  // name, 4 for version, 1 for channels), so the data stops right before the sample rate.
  WriteFile("sounds/Cut.ogg", FakeOgg(22050, 11025).substr(0, 40));
  for (const Case& c : cases) {
    const std::optional<double> length = ReadOggLength((Dir() / "sounds" / c.file).string());
    // Has to be an ASSERT: once both sides agree on having a value, reading *c.length below is
    // allowed.
    ASSERT_EQ(length.has_value(), c.length.has_value()) << c.file;
    if (length) {
      EXPECT_NEAR(*length, *c.length, 1e-9) << c.file;
    }
  }
  EXPECT_FALSE(ReadOggLength((Dir() / "sounds/Cut.ogg").string()).has_value());
}

TEST_F(Audio, ClipsAreNamedByFileAndUnknownOnesAreLoggedOnce) {
  const AudioClip* half = m_audio->Clip("Half");
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->Name(), "Half");
  EXPECT_DOUBLE_EQ(half->Length(), 0.5);
  // The second lookup returns the same object, so a clip pointer can be compared and kept between
  // lookups.
  EXPECT_EQ(m_audio->Clip("Half"), half);

  // Each name is asked for twice but warned about once, so a failed lookup is remembered. The last
  // name would lead to an existing file if it were read as a path, and is refused all the same.
  for (const char* name : {"Nope", "Broken", "../sounds/Half"}) {
    log::ClearCaptured();
    EXPECT_EQ(m_audio->Clip(name), nullptr) << name;
    EXPECT_EQ(m_audio->Clip(name), nullptr) << name;
    EXPECT_EQ(log::WarningCount(), 1) << name;
  }

  // Play on a source with an unknown clip is harmless and leaves it not playing.
  AudioSource* source = MakeSource("Nope");
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(Audio, SourcePlaysAtOnceAndStops) {
  AudioSource* source = MakeSource("Half");
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(m_audio->PlayingVoiceCount(), 1);
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(m_audio->PlayingVoiceCount(), 0);

  // Playing again restarts: one voice, not two.
  source->Play();
  // 20 frames are 0.33 s, still inside the 0.5 s clip, so the second Play meets a voice that is
  // running.
  Frames(20);
  source->Play();
  EXPECT_EQ(m_audio->PlayingVoiceCount(), 1);
  Frames(20);  // 0.33 s after the restart, 0.67 s after the first start
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(Audio, ClipThatDoesNotLoopEndsAfterItsLength) {
  AudioSource* source = MakeSource("Half");
  source->Play();
  // 29 and 31 frames lie on either side of the end at frame 30. Frame 30 itself is not tested, as
  // rounding in the summed frame times could decide it.
  Frames(29);  // 0.483 s
  EXPECT_TRUE(source->IsPlaying());
  Frames(2);  // 0.517 s
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(m_audio->PlayingVoiceCount(), 0);
}

TEST_F(Audio, ClipShorterThanAFrameStillReadsAsPlayingRightAfterPlay) {
  // Played from a behaviour's Update, so the game's own poll in that frame sees it.
  AudioSource* source = MakeSource("Blip");
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  Frames(1);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(Audio, LoopingClipPlaysUntilStopped) {
  AudioSource* source = MakeSource("Half", true);
  source->Play();
  Frames(300);  // ten times its length
  EXPECT_TRUE(source->IsPlaying());
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(Audio, SceneSourcePlaysOnAwakeAndDiesWithItsScene) {
  ASSERT_TRUE(LoadScene("Room", R"({"objects": [
      {"name": "Radio", "components": [{"type": "AudioSource", "clip": "Half", "loop": true, "volume": 0.5,
                                         "spatialBlend": 1}]},
      {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "Half", "playOnAwake": false}]}]})"));
  // Radio's data does not mention playOnAwake and it plays, so that is the default. Quiet turns it
  // off.
  auto* radio = Named("Radio")->GetComponent<AudioSource>();
  EXPECT_TRUE(radio->IsPlaying());
  EXPECT_FLOAT_EQ(radio->Volume(), 0.5f);
  EXPECT_FLOAT_EQ(radio->SpatialBlend(), 1.0f);
  EXPECT_FALSE(Named("Quiet")->GetComponent<AudioSource>()->IsPlaying());
  Frames(2);
  EXPECT_EQ(m_audio->PlayingVoiceCount(), 1);

  // Radio loops and would not end by itself, so a count of 0 shows that the scene change stopped
  // it.
  ASSERT_TRUE(LoadScene("Hall", R"({"objects": []})"));
  EXPECT_EQ(m_audio->PlayingVoiceCount(), 0);
}

TEST_F(Audio, SourceStopsWhenDisabledDeactivatedOrDestroyed) {
  struct Case {
    const char* what;
    std::function<void(AudioSource*)> end;
  };
  const std::vector<Case> cases = {
      {"disabled", [](AudioSource* s) { s->SetEnabled(false); }},
      {"deactivated", [](AudioSource* s) { s->GetGameObject()->SetActive(false); }},
      {"object destroyed", [this](AudioSource* s) { GetEngine().Destroy(s->GetGameObject()); }},
      {"component destroyed", [this](AudioSource* s) { GetEngine().Destroy(s); }},
  };
  for (const Case& c : cases) {
    // The clip loops so that it cannot run out on its own and hide a case that fails to stop it.
    AudioSource* source = MakeSource("Half", true);
    source->Play();
    c.end(source);
    // Destroy is carried out at the end of the frame, so one frame runs before the count.
    Frames(1);
    EXPECT_EQ(m_audio->PlayingVoiceCount(), 0) << c.what;
    // Keeps a voice left over from a failed case out of the next case's count.
    m_audio->StopAll();
  }
}

TEST_F(Audio, PlayClipAtPointIsAOneShotOfNoScene) {
  const size_t objects = GetEngine().AllObjects().size();
  const VoiceId voice = AudioSource::PlayClipAtPoint("Half", glm::vec3(3.0f, 1.0f, 0.0f), 0.7f);
  // 0 is the id for "nothing started", as the unknown clip below shows.
  ASSERT_NE(voice, 0u);
  EXPECT_TRUE(m_audio->IsVoicePlaying(voice));
  // The voice hangs on no game object, which is why it outlives the scene change: it still plays
  // after 20 frames (0.33 s) and has ended after 31 (0.52 s).
  EXPECT_EQ(GetEngine().AllObjects().size(), objects);

  ASSERT_TRUE(LoadScene("Hall", R"({"objects": []})"));
  Frames(20);
  EXPECT_TRUE(m_audio->IsVoicePlaying(voice));
  Frames(11);
  EXPECT_FALSE(m_audio->IsVoicePlaying(voice));

  log::ClearCaptured();
  EXPECT_EQ(AudioSource::PlayClipAtPoint("Nope", glm::vec3(0.0f)), 0u);
  EXPECT_EQ(log::WarningCount(), 1);
}

TEST_F(Audio, MixerThatCannotOpenFallsBackToSilence) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied before setenv, which may invalidate the text that getenv returned. Afterwards old
  // serves just to tell whether the variable was set.
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  log::ClearCaptured();
  // The backend is left at its default, unlike in the fixture, so that the system tries to open a
  // device.
  AudioOptions options;
  options.soundsDir = (Dir() / "sounds").string();
  AudioSystem fallback(options);
  // Restored before the first check, because a failing ASSERT leaves the test at once and would
  // carry the bad driver name into later tests.
  if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");

  EXPECT_EQ(fallback.Backend(), AudioBackend::Silent);
  EXPECT_GE(log::WarningCount(), 1);
  const AudioClip* half = fallback.Clip("Half");
  ASSERT_NE(half, nullptr);
  // The fallback is a working silent system: it still finds clips and tracks their voices.
  EXPECT_TRUE(fallback.IsVoicePlaying(fallback.StartVoice(half, 1.0f, false)));
}

}  // namespace
}  // namespace pt::test
