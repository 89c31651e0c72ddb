/*
 * Copies and reads one sound's settings. CopyFrom takes every field but the role. ReadFromStream
 * reads the fields in file order, and reads start and stop points only when the context's mask has
 * Release80.
 */
#include "show/SlideSound.h"

#include "show/ShowStream.h"

namespace lumi::show {

void TSlideSound::CopyFrom(const TSlideSound& s) {
    FileName = s.FileName;
    Play_Sound = s.Play_Sound;
    FadeOption = s.FadeOption;
    FadeTime = s.FadeTime;
    Volume = s.Volume;
    Loop = s.Loop;
    StartPoint = s.StartPoint;
    StopPoint = s.StopPoint;
}

void TSlideSound::ReadFromStream(ShowStream& stream, const ReadContext& ctx) {
    stream.read(Play_Sound);
    FileName = stream.readOneStringList();
    // A name with an empty stored part means no sound. Otherwise, when media sit in the show
    // folder, the path part is replaced with the context's media folder.
    if (storedNamePart(FileName).isEmpty())
        FileName.clear();
    else if (ctx.mediaInShowFolder)
        setFilePathPart(ctx.mediaFolder);
    stream.read(FadeOption);
    stream.read(FadeTime);
    stream.read(Volume);
    stream.read(Loop);
    if (has(ctx.mask, feature::Release80)) {
        stream.read(StartPoint);
        stream.read(StopPoint);
    }
}

} // namespace lumi::show
