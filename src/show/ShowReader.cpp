// Reading a show file of any release into the model.
#include "platform/Display.h"
#include "platform/MessageBox.h"
#include "platform/RegularFile.h"
#include "show/ShowStream.h"
#include "show/SlideShow.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace lumi::show {

namespace {

// Title of the warning box shown when the header matches no known signature.
const QString kApplicationTitle = QStringLiteral("Lumivarquenstade Free-Standing");

// The release whose signature (length byte and characters) the header carries, or nullptr.
const ShowRelease* matchSignature(const char* field) {
    // The first header byte is a length. A release matches only when its signature has exactly
    // that length and the bytes after it are equal.
    const quint8 length = quint8(field[0]);
    for (const ShowRelease& r : ShowReleases)
        if (std::strlen(r.signature) == length && std::memcmp(field + 1, r.signature, length) == 0)
            return &r;
    return nullptr;
}

// A short string[N] at `offset` of a fixed block: a length byte and the characters.
QString shortString(const QByteArray& block, int offset, int maxLength) {
    // The length byte is capped at maxLength. For the font name, at offset 536 with a cap of 33,
    // the field spans bytes 536 to 569, so the next field sits at 570.
    const int length = std::min<int>(quint8(block[offset]), maxLength);
    return fromAnsi(block.constData() + offset + 1, length);
}

// Copies bytes rather than casting, so unaligned offsets are fine. The value is read in host byte
// order, and offset + sizeof(T) must stay inside the block; for example, quint32 at 1112 reads the
// last four bytes of the 1116-byte block.
template <typename T> T fieldAt(const QByteArray& block, int offset) {
    T value{};
    std::memcpy(&value, block.constData() + offset, sizeof(T));
    return value;
}

// The transition that an effect code of an old slide record stands for.
void applyOldEffectCode(TTransition& t, quint8 code, quint16 blockSize) {
    struct Mapping {
        TTransitionType kind;
        int style, subStyle;
    };
    // Only TransitionNumber is set here; direction and block size are written by the cases that
    // need them.
    auto set = [&t](const Mapping& m) { t.TransitionNumber = findCatalogueNumber(m.kind, m.style, m.subStyle); };
    switch (code) {
    case 0:
        set({ttFlickerFree, 0, 0});
        return;
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: {
        set({ttWipe, 0, 0});
        // Codes 1 to 8 index this table from zero, so code 3 gives tedDown and code 5 gives
        // tedLeft.
        static constexpr TTEEffectDirection dirs[] = {tedRight, tedLeft, tedDown, tedUp, tedLeft, tedRight, tedDown, tedUp};
        t.Direction = dirs[code - 1];
        return;
    }
    case 9: case 11: case 13: case 16: case 28: case 30: case 40:
        set({ttFuse, 2, 0});
        return;
    case 10: case 12: case 14: case 15: case 27: case 29: case 41:
        set({ttFuse, 5, 0});
        return;
    case 17:
        set({ttFuse, 6, 0});
        return;
    case 18: case 19: case 20: case 21: {
        // Code 20 picks sub[2], which is sub-style 4.
        static constexpr int sub[] = {1, 3, 4, 2};
        set({ttDiagonal, 1, sub[code - 18]});
        return;
    }
    case 22: case 23: case 24: case 25:
        set({ttDiagonal, 2, code - 21});
        return;
    case 26: case 39:
        set({ttCircle, 1, 2});
        return;
    case 31:
        set({ttRadial, 3, 1});
        return;
    case 32: case 33:
        set({ttBlock, 4, 0});
        return;
    case 34:
        set({ttBlock, 1, 0});
        t.BlockHeight = blockSize;
        t.BlockWidth = 1200;
        return;
    case 35:
        set({ttBlend, 0, 0});
        return;
    case 36:
        set({ttBlock, 0, 0});
        t.BlockHeight = blockSize;
        t.BlockWidth = blockSize;
        return;
    case 37:
        set({ttDrip, 0, 0});
        t.Direction = tedDown;
        return;
    case 38:
        set({ttFuse, 1, 0});
        return;
    default:
        t.TransitionNumber = RandomTransitionNumber;
        return;
    }
}

// With the media-in-show-folder flag, a slide's picture and texture are looked for beside the show.
void repointMedia(TSlide& s, const ReadContext& ctx) {
    // Only the picture path and the texture are redirected here. For a pre-7.0 sound, the folder
    // swap happens where the sound is read.
    if (!ctx.mediaInShowFolder)
        return;
    // Keeps the stored file name and replaces only its directory part with the show's folder.
    if (!s.FileNamePart().isEmpty())
        s.setFilePathPart(ctx.mediaFolder);
    if (s.Background.Use_Texture && !s.Background.Texture.isEmpty())
        s.Background.Texture = ctx.mediaFolder + storedNamePart(s.Background.Texture);
}

} // namespace

// A missing path or a directory is reported in a box and gives false. A file that exists but
// cannot be opened throws ShowReadError carrying the system error text.
bool TSlideShow::LoadFromFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        platform::showError(QStringLiteral("Missing File"),
                            QStringLiteral("Slide Show file ") + path + QStringLiteral(" cannot be found."));
        return false;
    }
    QFile file;
    if (!platform::openRegularFile(file, path))
        throw ShowReadError(QStringLiteral("Cannot open file \"%1\". %2")
                                .arg(path, QString::fromLocal8Bit(std::strerror(errno)))
                                .toStdString());
    // The file is read front to back once: map it rather than copy it.
    if (uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr) {
        const bool loaded = LoadFromData(path, QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size()));
        file.unmap(mapped);
        return loaded;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    return LoadFromData(path, bytes);
}

// Reads in a fixed order: header, optional fields chosen by the release mask, style sheet, then
// slide records up to the end of the data, and last the derived sizes.
bool TSlideShow::LoadFromData(const QString& path, const QByteArray& bytes) {
    ReadContext ctx;
    ctx.mediaFolder = storedPathPart(path);
    ShowStream stream(bytes);

    // The header is zero-filled because readRaw copies only what remains, so a file shorter than
    // the header leaves zeros instead of stale bytes.
    char header[HeaderSize] = {};
    stream.readRaw(header, HeaderSize);
    const ShowRelease* release = matchSignature(header);
    if (!release) {
        platform::messages().beep();
        platform::messages().show(kApplicationTitle,
                                  QStringLiteral("File ") + path + QStringLiteral(" is not a slide show file") +
                                      QStringLiteral(" or is from a later version") + QStringLiteral(" of ") +
                                      QLatin1String(ProductName),
                                  platform::MessageIcon::Warning);
        return false;
    }
    // From here on, the mask decides which optional fields the stream holds.
    ctx.mask = release->mask;
    m_release = QLatin1String(release->version);
    FileName = path;
    // Bytes 41 and 42 follow the 41-byte signature field, which makes up the 43-byte header.
    LoopShow = header[41] != 0;
    ctx.mediaInShowFolder = header[42] != 0;

    // These optional fields appear in this order whenever their release bit is set. Skipping one
    // would shift every later read.
    if (has(ctx.mask, feature::Release80)) {
        stream.read(ThumbnailSize);
        // Thumbnails are resized only when their height differs from the stored size.
        if (Thumbnails && Thumbnails->height() != ThumbnailSize)
            Thumbnails->setSize(ThumbnailSize, ThumbnailSize);
    }
    if (has(ctx.mask, feature::Release40))
        stream.skip(1 + 4);
    // Starts from the current DesignSize, so a release without a stored design size keeps it.
    TPointI designSize = DesignSize;
    if (has(ctx.mask, feature::Release50)) {
        stream.read(designSize.x);
        stream.read(designSize.y);
    }
    if (has(ctx.mask, feature::Release70))
        stream.read(ShowMouseCursor);
    if (has(ctx.mask, feature::Release60))
        StyleSheet->ReadFromStream(stream, ctx);

    // The style sheet's texture is redirected into the show folder just like slide textures.
    TBackground& sheetBackground = StyleSheet->Background;
    if (ctx.mediaInShowFolder && sheetBackground.Use_Texture && !sheetBackground.Texture.isEmpty())
        sheetBackground.Texture = ctx.mediaFolder + storedNamePart(sheetBackground.Texture);

    // Each reader must consume exactly one record, or the next record starts at a wrong offset.
    while (!stream.atEnd()) {
        if (has(ctx.mask, feature::Release60))
            readCurrentSlide(stream, ctx);
        else
            readOldSlide(stream, ctx);
    }

    Modified = false;
    forgetUnnamedShow();
    DesignSize = designSize;
    // AspectRatio is |height| / width, so 800 x 600 gives 0.75. With a zero width it keeps its
    // earlier value.
    if (designSize.x != 0)
        AspectRatio = float(std::abs(qint64(designSize.y))) / float(designSize.x);
    // Files from 8.1 on hold geometry that convertGeometryToPixels turns into pixels once all
    // slides are read.
    if (has(ctx.mask, feature::Release81))
        convertGeometryToPixels();
    // ScreenSize comes from the current display, not from the file.
    const QSize screen = platform::currentDisplay().screenSize;
    ScreenSize = {screen.width(), screen.height()};
    return true;
}

void TSlideShow::readCurrentSlide(ShowStream& stream, const ReadContext& ctx) {
    auto slide = std::make_unique<TSlide>(this);
    TSlide& s = *slide;
    s.Background.ReadFromStream(stream, ctx);
    stream.read(s.Center);
    s.Transition.ReadFromStream(stream, ctx);
    // The byte is read into a local so it can be treated as the enum from 7.0 on, and handed to
    // applyOldSlideDuration for older files.
    quint8 duration = s.Duration;
    stream.read(duration);
    stream.read(s.Additional_Time);
    if (has(ctx.mask, feature::Release70))
        s.Duration = TSlideDurationType(duration);
    else
        applyOldSlideDuration(s, duration);
    // The picture path is stored as two one-string lists, directory then name, joined with nothing
    // between them.
    const QString directory = stream.readOneStringList();
    s.FileName = directory + stream.readOneStringList();
    // From 8.2 on the frame is read straight into DesignFrame. Older files fill the Frame fields,
    // which are then copied into DesignFrame.
    if (has(ctx.mask, feature::Release82)) {
        stream.read(s.DesignFrame.height);
        stream.read(s.DesignFrame.width);
        stream.read(s.DesignFrame.top);
        stream.read(s.DesignFrame.left);
    } else {
        stream.read(s.FrameHeight);
        stream.read(s.FrameWidth);
        stream.read(s.FrameTop);
        stream.read(s.FrameLeft);
        s.DesignFrame = {s.FrameHeight, s.FrameWidth, s.FrameTop, s.FrameLeft};
    }
    // From 8.0 on this byte is a caption count. Before that, one caption always follows and the
    // byte is its visibility. For example, a byte of 0 before 8.0 still reads one caption but
    // marks it hidden.
    const bool counted = has(ctx.mask, feature::Release80);
    quint8 countOrVisibility = 0;
    stream.read(countOrVisibility);
    const int captionCount = counted ? countOrVisibility : 1;
    for (int i = 0; i < captionCount; ++i) {
        auto caption = std::make_unique<TSlideCaption>();
        caption->ReadFromStream(stream, ctx);
        // A pre-8.0 caption without text is dropped, but it has already been read, so the stream
        // stays aligned.
        if (!counted) {
            if (!caption->hasText())
                continue;
            caption->Visible = countOrVisibility != 0;
        }
        s.Captions.push_back(std::move(caption));
    }
    if (has(ctx.mask, feature::Release70)) {
        s.ForeSound.ReadFromStream(stream, ctx);
        s.BackSound.ReadFromStream(stream, ctx);
        s.Schedule.ReadFromStream(stream, ctx);
    } else {
        // Before 7.0 there is a single sound: play flag, directory, name and loop flag. With the
        // show-folder flag, the stored directory is replaced by the show's folder.
        stream.read(s.ForeSound.Play_Sound);
        const QString soundDirectory = stream.readOneStringList();
        const QString soundName = stream.readOneStringList();
        s.ForeSound.FileName = (ctx.mediaInShowFolder ? ctx.mediaFolder : soundDirectory) + soundName;
        stream.read(s.ForeSound.Loop);
    }
    stream.read(s.Animate);
    // Releases before 7.0 hold one extra byte after Animate.
    if (!has(ctx.mask, feature::Release70))
        stream.skip(1);
    stream.read(s.Overlay);
    stream.read(s.Rotation);
    stream.read(s.Style_Sheet_Options);
    // Before 8.0 a caption had no flags of its own, so it takes the slide's style sheet options.
    if (!counted && !s.Captions.empty())
        s.Captions.front()->Flags = s.Style_Sheet_Options;
    // A length of zero or less means no thumbnail, and ThumbnailIndex is left unchanged.
    qint32 thumbnailLength = 0;
    stream.read(thumbnailLength);
    if (thumbnailLength > 0)
        s.ThumbnailIndex = qint16(addThumbnailBytes(stream.readBlock(thumbnailLength), false));
    if (has(ctx.mask, feature::Release80)) {
        // Crop and focus rectangles are stored as eight 32-bit values in this order.
        for (qint32* v : {&s.CropRect.Left, &s.CropRect.Top, &s.CropRect.Right, &s.CropRect.Bottom, &s.FocusRect.Left,
                          &s.FocusRect.Top, &s.FocusRect.Right, &s.FocusRect.Bottom})
            stream.read(*v);
        stream.read(s.FocusOnPicture);
        stream.read(s.Spacer);
    }
    if (has(ctx.mask, feature::Release82)) {
        stream.read(s.BorderWidth);
        stream.read(s.BorderColor);
    }
    if (has(ctx.mask, feature::Release84)) {
        stream.read(s.DesignZoomTarget);
        stream.read(s.DesignZoomOrigin.x);
        stream.read(s.DesignZoomOrigin.y);
    }
    // Paths are redirected before insertion. The unique_ptr lets go of the slide, and InsertSlide
    // appends it at position count().
    repointMedia(s, ctx);
    slide.release()->InsertSlide(*this, count());
}

// Old slides are fixed 1116-byte blocks read by offset, followed by an optional extra byte, an
// optional thumbnail and a caption string list.
void TSlideShow::readOldSlide(ShowStream& stream, const ReadContext& ctx) {
    // The block is zero-filled because readRaw may copy fewer bytes at the end of the data.
    QByteArray block(OldSlideBlockSize, '\0');
    stream.readRaw(block.data(), OldSlideBlockSize);
    auto slide = std::make_unique<TSlide>(this);
    TSlide& s = *slide;
    // Directory at 0 and name at 256: each is a length byte plus 255 characters, 256 bytes in all.
    s.FileName = shortString(block, 0, 255) + shortString(block, 256, 255);
    s.Background.Color = fieldAt<quint32>(block, 516);
    s.FrameHeight = fieldAt<qint16>(block, 520);
    s.FrameWidth = fieldAt<qint16>(block, 522);
    s.FrameTop = fieldAt<qint16>(block, 524);
    s.FrameLeft = fieldAt<qint16>(block, 526);
    s.Center = block[528] != 0;
    const quint8 visibility = quint8(block[529]);
    s.ForeSound.Play_Sound = block[594] != 0;
    s.ForeSound.FileName = shortString(block, 595, 255).trimmed() + shortString(block, 851, 255).trimmed();
    s.Duration = TSlideDurationType(quint8(block[1107]));
    // The stored value counts extra seconds above a 3-second base, so 2 gives 5000 ms.
    s.Additional_Time = 3000 + 1000 * fieldAt<qint16>(block, 1108);
    applyOldEffectCode(s.Transition, quint8(block[590]), fieldAt<quint16>(block, 592));

    if (has(ctx.mask, feature::Release52))
        stream.skip(1);
    // A non-zero dword at 1112 says a thumbnail length and its bytes follow in the stream.
    if (fieldAt<quint32>(block, 1112) != 0) {
        qint32 thumbnailLength = 0;
        stream.read(thumbnailLength);
        if (thumbnailLength > 0)
            s.ThumbnailIndex = qint16(addThumbnailBytes(stream.readBlock(thumbnailLength), true));
    }
    // The caption lines are always read, even for a hidden caption, so that the next record starts
    // in the right place.
    const QStringList lines = stream.readStringList();
    if (visibility != 0) {
        auto caption = std::make_unique<TSlideCaption>();
        caption->Lines = lines;
        // The style fields are copied only when there is text to show. Otherwise no caption is
        // added.
        if (caption->hasText()) {
            caption->Visible = true;
            caption->Font.Name = shortString(block, 536, 33);
            caption->Font.Size = fieldAt<qint16>(block, 570);
            caption->Font.Color = fieldAt<quint32>(block, 572);
            caption->Font.Style = quint8(block[576]);
            caption->BackgroundColor = fieldAt<quint32>(block, 580);
            caption->Top = fieldAt<qint16>(block, 584);
            caption->Left = fieldAt<qint16>(block, 586);
            caption->Width = fieldAt<qint16>(block, 588);
            caption->Transparent = false;
            caption->HorzPosition = 0;
            caption->VertPosition = 0;
            s.Captions.push_back(std::move(caption));
        }
    }
    repointMedia(s, ctx);
    slide.release()->InsertSlide(*this, count());
}

} // namespace lumi::show
