/*
 * Serializes a TSlideShow into the byte layout of one chosen show file release, field by field, in
 * the order the reader takes them. writeShow looks up the release and hands its feature mask to a
 * Writer. Writer::run emits the signature field and the header, then one record per slide. Each
 * section method tests the mask bit by bit, so a field appears only in the releases that carry it.
 * All output gathers in one ByteWriter, which appends raw values and tagged ANSI strings. With the
 * Release60 bit set, a style sheet comes first and each slide is written field by field; without
 * it, each slide is a fixed-offset block.
 */
#include "show/ShowWriter.h"

#include "show/BitmapFile.h"
#include "show/ShowStream.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>
#include <stdexcept>

namespace lumi::show {

namespace {

// Collects the whole output in bytes; every put appends at the end and nothing is rewritten in
// place.
class ByteWriter {
public:
    QByteArray bytes;

    // A bool takes exactly one byte, 1 or 0, whatever sizeof(bool) is; any other type is copied as
    // its raw in-memory bytes, so a qint16 adds 2 bytes and a double adds 8.
    template <typename T> void put(T value) {
        if constexpr (std::is_same_v<T, bool>) {
            bytes.append(char(value ? 1 : 0));
        } else {
            char raw[sizeof(T)];
            std::memcpy(raw, &value, sizeof(T)); // little-endian host, as the file
            bytes.append(raw, sizeof(T));
        }
    }
    // A string is a one-byte tag, then a length, then the ANSI bytes. Tag 0x06 takes a one-byte
    // length of up to 255; longer text gets tag 0x0C and a 32-bit length. For example, 300 ANSI
    // bytes write 0x0C, 4 length bytes, then the 300 bytes. The length counts encoded bytes, not
    // QString characters.
    void putString(const QString& text) {
        const QByteArray ansi = toAnsi(text);
        if (ansi.size() <= 255) {
            put<quint8>(0x06);
            put<quint8>(quint8(ansi.size()));
        } else {
            put<quint8>(0x0C);
            put<quint32>(quint32(ansi.size()));
        }
        bytes.append(ansi);
    }
    // Exactly one string between the list markers 0x01 and 0x00, the shape readOneStringList
    // expects.
    void putOneStringList(const QString& text) {
        put<quint8>(0x01);
        putString(text);
        put<quint8>(0x00);
    }
    // An empty list still writes both markers, two bytes in all.
    void putStringList(const QStringList& lines) {
        put<quint8>(0x01);
        for (const QString& line : lines)
            putString(line);
        put<quint8>(0x00);
    }
};

// Writes a short string[N] into a fixed block.
void putShortString(QByteArray& block, int offset, const QString& text, int maxLength) {
    // Text longer than maxLength is cut to it. A length byte goes at offset and the text follows,
    // so the field spans maxLength + 1 bytes: offset 0 with 255 ends at byte 255, leaving 256 free
    // for the next field. Bytes past the text keep what the block held, zeros in a fresh block.
    const QByteArray ansi = toAnsi(text).left(maxLength);
    block[offset] = char(ansi.size());
    std::memcpy(block.data() + offset + 1, ansi.constData(), size_t(ansi.size()));
}

// The caller keeps offset + sizeof(T) within the block; the value's raw bytes are copied there.
template <typename T> void putAt(QByteArray& block, int offset, T value) {
    std::memcpy(block.data() + offset, &value, sizeof(T));
}

// Mirrors applyOldSlideDuration. A timed slide whose fore sound fades down to volume 0 gets code
// 3, and one fading up to 255 gets code 4. Any other timed slide gets 2, and other durations keep
// their numeric value.
quint8 oldSlideDurationCode(const TSlide& s) {
    switch (s.Duration) {
    case sdEnterPressed:
        return 0;
    case sdForeSoundEnded:
        return 1;
    case sdTimeElapsed:
        if (s.ForeSound.FadeOption == foFadeDown && s.ForeSound.Volume == 0)
            return 3;
        if (s.ForeSound.FadeOption == foFadeUp && s.ForeSound.Volume == 255)
            return 4;
        return 2;
    default:
        return quint8(s.Duration);
    }
}

// Same numbering as for slides, but with no fade codes, so a timed duration always becomes 2.
quint8 oldStyleSheetDurationCode(TSlideDurationType d) {
    switch (d) {
    case sdEnterPressed:
        return 0;
    case sdForeSoundEnded:
        return 1;
    case sdTimeElapsed:
        return 2;
    default:
        return quint8(d);
    }
}

// Keeps references to the show and the options, so both must outlive run. Because w only grows, a
// second run on the same Writer would append a second copy.
class Writer {
public:
    Writer(const TSlideShow& show, const WriteOptions& options, FeatureMask mask)
        : m_show(show), m_options(options), m_mask(mask) {}

    // The signature field is SignatureFieldSize bytes: a length byte, the release's signature
    // text, then signaturePadding bytes until the field is full; the rest stays zero. A 10-byte
    // signature with 3 padding bytes fills bytes 0 to 13.
    QByteArray run(const ShowRelease& release) {
        QByteArray signature(SignatureFieldSize, '\0');
        const QByteArray text(release.signature);
        signature[0] = char(text.size());
        std::memcpy(signature.data() + 1, text.constData(), size_t(text.size()));
        for (int i = 0; i < m_options.signaturePadding.size() && 1 + text.size() + i < SignatureFieldSize; ++i)
            signature[1 + text.size() + i] = m_options.signaturePadding[i];
        w.bytes.append(signature);
        // The header follows in a fixed order: the loop flag and the media-folder flag, then
        // fields each gated by its release bit.
        w.put(m_show.LoopShow);
        w.put(m_options.mediaInShowFolder);
        if (on(feature::Release80))
            w.put(m_show.ThumbnailSize);
        // Five bytes of fixed zeros with no show field behind them: one byte, then a 32-bit value.
        if (on(feature::Release40)) {
            w.put<quint8>(0);
            w.put<quint32>(0);
        }
        if (on(feature::Release50)) {
            // From Release81 the design size is converted to twips at options.dpi; earlier
            // releases store it unchanged.
            const TPointI size = on(feature::Release81) ? pixelsToTwips(m_show.DesignSize, m_options.dpi) : m_show.DesignSize;
            w.put<qint32>(size.x);
            w.put<qint32>(size.y);
        }
        if (on(feature::Release70))
            w.put(m_show.ShowMouseCursor);
        if (on(feature::Release60))
            styleSheet(*m_show.StyleSheet);
        // Slides go out in list order with no count in front, so the reader must run to the end of
        // the data.
        for (const TSlideListEntry& entry : m_show.Slides) {
            if (on(feature::Release60))
                currentSlide(*entry.Object);
            else
                oldSlide(*entry.Object);
        }
        return w.bytes;
    }

private:
    bool on(FeatureMask bit) const { return has(m_mask, bit); }
    TPointI twips(TPointI px) const { return pixelsToTwips(px, m_options.dpi); }

    void background(const TBackground& b) {
        w.put(b.Color);
        w.put(b.Brush_Style);
        w.putOneStringList(b.Texture);
        w.put(b.Use_Texture);
        w.put(b.Texture_Tiled);
    }

    // The Release70 fields come after the older ones, so the record only grows at its end.
    void transition(const TTransition& t) {
        w.put(t.TransitionNumber);
        w.put(t.Milliseconds);
        w.put(t.Pass2DistributedTime);
        w.put(t.Pass2Reversed);
        w.put(t.Pass2SolidColor);
        w.put(t.Pass2UseSolidColor);
        w.put(t.PassSetting);
        w.put(t.BlockHeight);
        w.put(t.BlockWidth);
        w.put(t.Puzzle);
        w.put(t.Reversed);
        w.put(t.Direction);
        w.put(t.ElasticDst);
        w.put(t.ElasticSrc);
        w.put(t.BandWidth);
        if (on(feature::Release70)) {
            w.put(t.Dual);
            w.put(t.Smoothing);
            w.put(t.Unroll);
            w.put(t.ThreeD);
            w.put(t.SlideOut);
        }
    }

    // Slide captions are stored in twips from 8.1 on; style-sheet captions keep their stored position.
    void caption(const TSlideCaption& c, bool slideCaption) {
        qint32 top = c.Top, left = c.Left, width = c.Width;
        // From Release82, style-sheet captions write DesignPosition, the values as read from a
        // file, instead of Top, Left and Width. Before that, the plain fields are written
        // unconverted.
        if (!slideCaption) {
            if (on(feature::Release82)) {
                top = c.DesignPosition.top;
                left = c.DesignPosition.left;
                width = c.DesignPosition.width;
            }
        } else if (on(feature::Release81)) {
            const TPointI pos = twips({c.Left, c.Top});
            left = pos.x;
            top = pos.y;
            // Only the x of a converted pair is kept, so the width scales like a horizontal
            // distance.
            width = twips({c.Width, 0}).x;
        }
        // From Release82 the three values are 32-bit. Earlier they are narrowed to 16 bits, the
        // size TSlideCaption::ReadFromStream reads for those releases.
        if (on(feature::Release82)) {
            w.put<qint32>(top);
            w.put<qint32>(left);
            w.put<qint32>(width);
        } else {
            w.put<qint16>(qint16(top));
            w.put<qint16>(qint16(left));
            w.put<qint16>(qint16(width));
        }
        w.putOneStringList(c.Font.Name);
        w.put(c.Font.Size);
        w.put(c.Font.Color);
        w.put(c.Font.Style);
        w.put(c.BackgroundColor);
        w.put(c.Transparent);
        w.put(c.BorderWidth);
        w.put(c.BorderColor);
        w.putStringList(c.Lines);
        w.put(c.Alignment);
        w.put(c.HorzPosition);
        w.put(c.VertPosition);
        w.put(c.FontOption);
        if (on(feature::Release80)) {
            w.put(c.Flags);
            w.put(c.Visible);
            w.put(c.SingleLine);
            w.put(c.FocusOnCaption);
        }
    }

    void sound(const TSlideSound& s) {
        w.put(s.Play_Sound);
        w.putOneStringList(s.FileName);
        w.put(s.FadeOption);
        w.put(s.FadeTime);
        w.put(s.Volume);
        w.put(s.Loop);
        // Start and stop points exist only from Release80.
        if (on(feature::Release80)) {
            w.put(s.StartPoint);
            w.put(s.StopPoint);
        }
    }

    void schedule(const TSchedule& s) {
        w.put(s.StartDateTime);
        w.put(s.EndDateTime);
        w.put(s.DlyStartTime);
        w.put(s.DlyEndTime);
        w.put(s.DayMask);
    }

    // Background, transition, base caption, duration code and extra time, then the Release70
    // captions and transition pool, then the Release83 border.
    void styleSheet(const TStyleSheet& s) {
        background(s.Background);
        transition(s.Transition);
        caption(s.Caption, false);
        // Before Release70, durations are written in the old numbering.
        w.put<quint8>(on(feature::Release70) ? quint8(s.Duration) : oldStyleSheetDurationCode(s.Duration));
        w.put(s.Additional_Time);
        if (on(feature::Release70)) {
            // The show captions have no count in front.
            for (const TSlideCaption& c : s.ShowCaptions)
                caption(c, false);
            // The pool count is a single byte, so only the first 255 entries are kept: 300 entries
            // write 255 and then 255 bytes from the pool's start.
            const size_t n = std::min<size_t>(s.TransitionPool.size(), 255);
            w.put<quint8>(quint8(n));
            w.bytes.append(reinterpret_cast<const char*>(s.TransitionPool.data()), qsizetype(n));
        }
        if (on(feature::Release83)) {
            w.put(s.BorderWidth);
            w.put(s.BorderColor);
        }
    }

    // Empty when the show has no thumbnail list or the index is not valid in it; callers then
    // write a zero size or a cleared flag.
    QByteArray thumbnail(const TSlide& s) const {
        if (!m_show.Thumbnails || !m_show.Thumbnails->valid(s.ThumbnailIndex))
            return {};
        return encodeBitmapFile(m_show.Thumbnails->image(s.ThumbnailIndex));
    }

    void currentSlide(const TSlide& s) {
        background(s.Background);
        w.put(s.Center);
        transition(s.Transition);
        // Before Release70, durations use the old numbering, including the fade codes 3 and 4.
        w.put<quint8>(on(feature::Release70) ? quint8(s.Duration) : oldSlideDurationCode(s));
        w.put(s.Additional_Time);
        // The file name is stored as two strings, the path part and then the name part.
        w.putOneStringList(storedPathPart(s.FileName));
        w.putOneStringList(storedNamePart(s.FileName));
        // Filled in stored order: height, width, top, left. From Release81, width and height
        // convert as a size and left and top as a point.
        TDesignFrame frame{s.FrameHeight, s.FrameWidth, s.FrameTop, s.FrameLeft};
        if (on(feature::Release81)) {
            const TPointI topLeft = twips({s.FrameLeft, s.FrameTop});
            const TPointI size = twips({s.FrameWidth, s.FrameHeight});
            frame = {size.y, size.x, topLeft.y, topLeft.x};
        }
        if (on(feature::Release82)) {
            for (qint32 v : {frame.height, frame.width, frame.top, frame.left})
                w.put<qint32>(v);
        } else {
            for (qint32 v : {frame.height, frame.width, frame.top, frame.left})
                w.put<qint16>(qint16(v));
        }
        // From Release80 a count byte precedes the captions; it is capped at 255, and captions
        // past the 255th are dropped.
        if (on(feature::Release80)) {
            const size_t n = std::min<size_t>(s.Captions.size(), 255);
            w.put<quint8>(quint8(n));
            for (size_t i = 0; i < n; ++i)
                caption(*s.Captions[i], true);
        } else {
            // Before Release80 one caption is stored, after a byte holding its Visible flag. A
            // slide without captions writes a 0 flag and a default-constructed caption, so the
            // layout stays the same.
            const TSlideCaption* first = s.Captions.empty() ? nullptr : s.Captions.front().get();
            w.put<quint8>(first && first->Visible ? 1 : 0);
            TSlideCaption empty;
            caption(first ? *first : empty, true);
        }
        if (on(feature::Release70)) {
            sound(s.ForeSound);
            sound(s.BackSound);
            schedule(s.Schedule);
        } else {
            w.put(s.ForeSound.Play_Sound);
            w.putOneStringList(storedPathPart(s.ForeSound.FileName));
            w.putOneStringList(storedNamePart(s.ForeSound.FileName));
            w.put(s.ForeSound.Loop);
        }
        w.put(s.Animate);
        // A zero byte follows Animate in the layout before Release70.
        if (!on(feature::Release70))
            w.put<quint8>(0);
        w.put(s.Overlay);
        w.put(s.Rotation);
        w.put(s.Style_Sheet_Options);
        // A 32-bit size, then the encoded bitmap; with no thumbnail, size 0 is written and no
        // bytes follow.
        const QByteArray bmp = thumbnail(s);
        w.put<qint32>(qint32(bmp.size()));
        w.bytes.append(bmp);
        if (on(feature::Release80)) {
            // The crop rectangle stays in picture pixels. From Release81 the focus rectangle is
            // converted to twips corner by corner.
            TRectI focus = s.FocusRect;
            if (on(feature::Release81)) {
                const TPointI a = twips({focus.Left, focus.Top});
                const TPointI b = twips({focus.Right, focus.Bottom});
                focus = {a.x, a.y, b.x, b.y};
            }
            for (qint32 v : {s.CropRect.Left, s.CropRect.Top, s.CropRect.Right, s.CropRect.Bottom, focus.Left, focus.Top,
                             focus.Right, focus.Bottom})
                w.put<qint32>(v);
            w.put(s.FocusOnPicture);
            w.put(s.Spacer);
        }
        if (on(feature::Release82)) {
            w.put(s.BorderWidth);
            w.put(s.BorderColor);
        }
        // ZoomTarget converts as a horizontal distance and ZoomOrigin as a point.
        if (on(feature::Release84)) {
            w.put<qint32>(twips({s.ZoomTarget, 0}).x);
            const TPointI origin = twips(s.ZoomOrigin);
            w.put<qint32>(origin.x);
            w.put<qint32>(origin.y);
        }
    }

    void oldSlide(const TSlide& s) {
        // A zero-filled block of OldSlideBlockSize bytes with fields at fixed offsets. After it
        // come an optional zero byte, an optional thumbnail and the caption lines.
        QByteArray block(OldSlideBlockSize, '\0');
        // Each short string takes 256 bytes: the path at 0 and the name at 256.
        putShortString(block, 0, storedPathPart(s.FileName), 255);
        putShortString(block, 256, storedNamePart(s.FileName), 255);
        putAt<quint32>(block, 516, s.Background.Color);
        putAt<qint16>(block, 520, s.FrameHeight);
        putAt<qint16>(block, 522, s.FrameWidth);
        putAt<qint16>(block, 524, s.FrameTop);
        putAt<qint16>(block, 526, s.FrameLeft);
        block[528] = char(s.Center ? 1 : 0);
        const TSlideCaption* first = s.Captions.empty() ? nullptr : s.Captions.front().get();
        // Only the first caption is kept. With none, byte 529 is 0 and the caption fields stay
        // zero.
        block[529] = char(first && first->Visible ? 1 : 0);
        if (first) {
            // At most 33 name bytes plus the length byte, ending at 569, just before the font size
            // at 570.
            putShortString(block, 536, first->Font.Name, 33);
            putAt<qint16>(block, 570, qint16(first->Font.Size));
            putAt<quint32>(block, 572, first->Font.Color);
            block[576] = char(first->Font.Style);
            putAt<quint32>(block, 580, first->BackgroundColor);
            putAt<qint16>(block, 584, first->Top);
            putAt<qint16>(block, 586, first->Left);
            putAt<qint16>(block, 588, first->Width);
        }
        // Codes 34 and 36 also carry the block height at 592.
        const quint8 code = oldEffectCode(s.Transition);
        block[590] = char(code);
        if (code == 34 || code == 36)
            putAt<quint16>(block, 592, s.Transition.BlockHeight);
        block[594] = char(s.ForeSound.Play_Sound ? 1 : 0);
        // The sound path at 595 and the name at 851, each 256 bytes, end at 1106, just before the
        // duration byte at 1107.
        putShortString(block, 595, storedPathPart(s.ForeSound.FileName), 255);
        putShortString(block, 851, storedNamePart(s.ForeSound.FileName), 255);
        // The duration goes in as its plain enum value; oldSlideDurationCode's fade codes are not
        // used in this record.
        block[1107] = char(s.Duration);
        // Extra time is stored as whole seconds above 3000 ms: 5000 gives 2, 3000 gives 0, and
        // integer division makes 3500 give 0.
        putAt<qint16>(block, 1108, qint16((s.Additional_Time - 3000) / 1000));
        const QByteArray bmp = thumbnail(s);
        // The flag at 1112 tells the reader whether a size-prefixed bitmap follows the block.
        putAt<quint32>(block, 1112, bmp.isEmpty() ? 0 : 1);
        w.bytes.append(block);
        if (on(feature::Release52))
            w.put<quint8>(0);
        if (!bmp.isEmpty()) {
            w.put<qint32>(qint32(bmp.size()));
            w.bytes.append(bmp);
        }
        // The first caption's lines close the record. Without a caption, an empty list is written,
        // just the two marker bytes.
        w.putStringList(first ? first->Lines : QStringList());
    }

    const TSlideShow& m_show;
    const WriteOptions& m_options;
    FeatureMask m_mask;
    ByteWriter w;
};

} // namespace

// Transition numbers without a mapping get 42. Number 151 splits by direction into 1 to 4, and any
// direction not listed gives 1.
quint8 oldEffectCode(const TTransition& t) {
    switch (t.TransitionNumber) {
    case 55: return 0;
    case 151:
        switch (t.Direction) {
        case tedLeft: return 2;
        case tedDown: return 3;
        case tedUp: return 4;
        default: return 1;
        }
    case 58: return 9;
    case 61: return 10;
    case 62: return 17;
    case 45: return 18;
    case 47: return 19;
    case 48: return 20;
    case 46: return 21;
    case 50: return 22;
    case 51: return 23;
    case 52: return 24;
    case 53: return 25;
    case 24: return 26;
    case 90: return 31;
    case 17: return 32;
    case 2: return 34;
    case 0: return 35;
    case 1: return 36;
    case 54: return 37;
    case 57: return 38;
    default: return 42;
    }
}

QByteArray writeShow(const TSlideShow& show, const WriteOptions& options) {
    // An unknown release name throws std::invalid_argument. Otherwise the release's mask picks the
    // fields and its signature fills the signature field.
    const ShowRelease* release = findRelease(options.release);
    if (!release)
        throw std::invalid_argument("unknown show file release " + options.release.toStdString());
    return Writer(show, options, release->mask).run(*release);
}

bool writeShowFile(const TSlideShow& show, const QString& path, const WriteOptions& options, QString* error) {
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failure leaves
    // any existing file as it was; error then gets the device's message. An exception from
    // writeShow, such as an unknown release, propagates out of this function instead of giving
    // false.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(writeShow(show, options)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace lumi::show
