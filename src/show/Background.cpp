/*
 * Copies and reads a slide background's five published properties. The owner pointer is neither
 * copied nor read, so each background keeps its own owner.
 */
#include "show/Background.h"

#include "show/FilePath.h"
#include "show/ShowStream.h"

namespace lumi::show {

void TBackground::CopyFrom(const TBackground& source) {
    Color = source.Color;
    Brush_Style = source.Brush_Style;
    Texture = source.Texture;
    Use_Texture = source.Use_Texture;
    Texture_Tiled = source.Texture_Tiled;
}

void TBackground::ReadFromStream(ShowStream& stream, const ReadContext& ctx) {
    stream.read(Color);
    stream.read(Brush_Style);
    Texture = stream.readOneStringList();
    stream.read(Use_Texture);
    stream.read(Texture_Tiled);
    // When the show keeps its media beside it, only the texture's stored name is kept, joined to
    // the media folder.
    if (ctx.mediaInShowFolder && !Texture.isEmpty())
        Texture = ctx.mediaFolder + storedNamePart(Texture);
}

} // namespace lumi::show
