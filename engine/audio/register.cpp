/*
 * Tells the component registry how templates fill in the audio components. Most AudioSource fields
 * map straight to members; the clip has its own reader, and its copy step shares the clip pointer
 * between the two sources.
 */
#include "engine/audio/register.h"

#include "engine/audio/ambient_loop.h"

namespace engine::audio {

void RegisterComponents(assets::ComponentRegistry& registry) {
  registry.Register<AudioSource>("AudioSource")
      .RawField("clip",
                [](AudioSource& s, const assets::Json& j, const assets::FieldContext&) -> assets::Status {
                  if (j.is_null()) {
                    s.clip = nullptr;
                    return {};
                  }
                  if (j.is_string()) {
                    // A bare name gives a clip of length 0, so without loop it ends on the
                    // source's first Update.
                    s.clip = MakeClip(j.get<std::string>(), 0);
                    return {};
                  }
                  try {
                    // Turned back into text so that ParseClip does the checking; its exception
                    // becomes an error status here.
                    s.clip = ParseClip(j.dump(), "clip");
                  } catch (const std::runtime_error& e) {
                    return assets::Error{e.what()};
                  }
                  return {};
                })
      .Member("volume", &AudioSource::volume)
      .Member("mute", &AudioSource::mute)
      .Member("loop", &AudioSource::loop)
      .Member("playOnAwake", &AudioSource::playOnAwake)
      .Member("spatialBlend", &AudioSource::spatialBlend)
      .Member("minDistance", &AudioSource::minDistance)
      .Member("maxDistance", &AudioSource::maxDistance)
      .Member("dopplerLevel", &AudioSource::dopplerLevel)
      .Copy([](const AudioSource& from, AudioSource& to, const assets::CopyContext&) { to.clip = from.clip; });
  // No fields: clip, volume and fade time come with each Play call.
  registry.Register<AmbientLoop>("AmbientLoop");
}

}  // namespace engine::audio
