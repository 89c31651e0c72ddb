#pragma once
#include "show/ShowFormat.h"
#include "show/Types.h"

namespace lumi::show {

class ShowStream;
class TSlide;

class TBackground {
public:
    explicit TBackground(TSlide* owner = nullptr) : m_owner(owner) {}

    TColor Color = clBlack;
    TBrushStyle Brush_Style = bsClear;
    QString Texture;
    bool Use_Texture = false;
    bool Texture_Tiled = true;

    // Not owned; the texture is skipped when the owner slide is an overlay slide.
    TSlide* owner() const { return m_owner; }
    void setOwner(TSlide* owner) { m_owner = owner; }

    // The five published properties; not the owner.
    void CopyFrom(const TBackground& source);
    void ReadFromStream(ShowStream& stream, const ReadContext& ctx);

private:
    TSlide* m_owner;
};

} // namespace lumi::show
