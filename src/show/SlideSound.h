#pragma once
#include "show/FilePath.h"
#include "show/ShowFormat.h"
#include "show/Types.h"

namespace lumi::show {

class ShowStream;

class TSlideSound : public TNamedFile {
public:
    explicit TSlideSound(quint8 role = 0) : SoundRole(role) {}

    bool Play_Sound = false;
    TFadeOption FadeOption = foNone;
    qint32 FadeTime = 0;
    quint16 Volume = 255;
    bool Loop = false;
    qint32 StartPoint = 0;
    qint32 StopPoint = 0;
    // 0 for the foreground sound, 1 for the background one; fixed at construction.
    const quint8 SoundRole;

    // Every field but SoundRole.
    void CopyFrom(const TSlideSound& source);
    void ReadFromStream(ShowStream& stream, const ReadContext& ctx);
};

} // namespace lumi::show
