// GIF through giflib, loaded at the first GIF photo: the first frame, drawn on the file's canvas
// (clear where the frame does not reach, and at its transparent colour), streamed row by row. An
// interlaced frame arrives in four passes (every 8th row, the rows between, ...): as for PNG, only
// the passes the widget needs are read, the earlier ones held as colour indices.
#include "images/decoders.h"

#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "images/byte_stream.h"
#include "images/decode_plan.h"
#include "images/shrinking_writer.h"
#include "system/loaded_library.h"

namespace purrcast::images {
namespace {

// Entry points into giflib, resolved at run time; gifLibrary hands the struct out only when every
// pointer was found.
struct GifLibrary {
  decltype(&::DGifOpen) open = nullptr;
  decltype(&::DGifCloseFile) close = nullptr;
  decltype(&::DGifGetRecordType) recordType = nullptr;
  decltype(&::DGifGetImageDesc) imageDescription = nullptr;
  decltype(&::DGifGetLine) line = nullptr;
  decltype(&::DGifGetExtension) extension = nullptr;
  decltype(&::DGifGetExtensionNext) extensionNext = nullptr;
  decltype(&::DGifExtensionToGCB) graphicsControl = nullptr;
  decltype(&::GifErrorString) errorString = nullptr;
};

// Loads libgif once per process. The resolves are joined with `&` rather than `&&`, so each one is
// attempted even after a failure; any failure makes every call return null.
const GifLibrary* gifLibrary() {
  static std::once_flag once;
  static GifLibrary library;
  static bool loaded = false;
  std::call_once(once, [] {
    system::LoadedLibrary gif("libgif.so.7");
    loaded = gif.resolve("DGifOpen", library.open) & gif.resolve("DGifCloseFile", library.close) &
             gif.resolve("DGifGetRecordType", library.recordType) &
             gif.resolve("DGifGetImageDesc", library.imageDescription) & gif.resolve("DGifGetLine", library.line) &
             gif.resolve("DGifGetExtension", library.extension) &
             gif.resolve("DGifGetExtensionNext", library.extensionNext) &
             gif.resolve("DGifExtensionToGCB", library.graphicsControl) &
             gif.resolve("GifErrorString", library.errorString);
  });
  return loaded ? &library : nullptr;
}

// The read callback handed to DGifOpen; UserData is the ByteStream given there as `&stream_`.
int readFromStream(GifFileType* file, GifByteType* into, int length) {
  auto* stream = static_cast<ByteStream*>(file->UserData);
  if (length <= 0) return 0;
  // giflib treats a short count as the end of the data.
  return static_cast<int>(stream->readSome(into, std::size_t(length)));
}

// The first frame's rows, turned into RGBA rows of the (reduced) canvas.
class FramePainter {
 public:
  // Reduced sizes round up: a canvas 10 wide at step 4 gives 3 columns (x 0, 4, 8). The frame's
  // left edge rounds down, so it lands on the reduced column that holds it.
  FramePainter(const GifImageDesc& frame, const ColorMapObject& colours, int transparent, int canvasWidth, int step)
      : colours_(colours), transparent_(transparent), step_(step) {
    reducedCanvasWidth_ = (canvasWidth + step - 1) / step;
    left_ = frame.Left / step;
    reducedFrameWidth_ = (frame.Width + step - 1) / step;
    row_.assign(std::size_t(reducedCanvasWidth_) * 4, 0);
  }
  // A frame row given whole (every column), or already reduced to every step-th column.
  const std::uint8_t* paint(const GifPixelType* indices, bool reduced) {
    // Columns outside the frame stay at zero, so they come out fully transparent.
    std::fill(row_.begin(), row_.end(), 0);
    for (int column = 0; column < reducedFrameWidth_; ++column) {
      const int x = left_ + column;
      if (x >= reducedCanvasWidth_) break;
      // A whole row is sampled at every step-th index; a reduced row is already sampled.
      const int index = indices[reduced ? column : column * step_];
      // The transparent index is skipped, so its pixel keeps alpha 0.
      if (index == transparent_) continue;
      std::uint8_t* pixel = &row_[std::size_t(x) * 4];
      // An index past the palette stays black but still gets alpha 255.
      if (index < colours_.ColorCount) {
        pixel[0] = colours_.Colors[index].Red, pixel[1] = colours_.Colors[index].Green;
        pixel[2] = colours_.Colors[index].Blue;
      }
      pixel[3] = 255;
    }
    return row_.data();
  }
  const std::uint8_t* clear() {
    std::fill(row_.begin(), row_.end(), 0);
    return row_.data();
  }
  int reducedFrameWidth() const { return reducedFrameWidth_; }

 private:
  const ColorMapObject& colours_;
  int transparent_, step_;
  int reducedCanvasWidth_ = 0, left_ = 0, reducedFrameWidth_ = 0;
  std::vector<std::uint8_t> row_;
};

// The four passes of an interlaced frame: first row and spacing.
constexpr int kPassStart[4] = {0, 4, 2, 1};
constexpr int kPassStep[4] = {8, 8, 4, 2};
// The rows a pass holds, for a frame of `height` rows. With height 10: pass 0 holds rows 0 and 8,
// so (10 + 7) / 8 = 2; pass 1 holds row 4, so (10 - 4 + 7) / 8 = 1.
int passRows(int height, int pass) {
  return height > kPassStart[pass] ? (height - kPassStart[pass] + kPassStep[pass] - 1) / kPassStep[pass] : 0;
}

// Owns the giflib handle and the input stream for one decode; the destructor closes the handle
// after any early return.
class GifReader {
 public:
  GifReader(const GifLibrary& gif, const EncodedInput& input, const DecodeOptions& options)
      : gif_(gif), stream_(input), options_(options) {
    summary_.decoder = "giflib";
  }
  ~GifReader() {
    int ignored = 0;
    if (file_ != nullptr) gif_.close(file_, &ignored);
  }

  // Walks records up to the first image. Extensions are read and dropped, apart from a graphics
  // control block that sets the transparent index; the image descriptor then leads to
  // decodeFirstFrame.
  DecodeResult decode() {
    int error = 0;
    file_ = gif_.open(&stream_, readFromStream, &error);
    if (file_ == nullptr) return failure(DecodeError::corrupt, gif_.errorString(error));
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
      GifRecordType record = UNDEFINED_RECORD_TYPE;
      if (gif_.recordType(file_, &record) == GIF_ERROR) return libraryFailure();
      if (record == TERMINATE_RECORD_TYPE) return failure(DecodeError::corrupt, "the file holds no picture");
      if (record == EXTENSION_RECORD_TYPE) {
        int code = 0;
        GifByteType* block = nullptr;
        if (gif_.extension(file_, &code, &block) == GIF_ERROR) return libraryFailure();
        // block[0] is the sub-block's length; a graphics control block needs 4 bytes.
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
          GraphicsControlBlock control{};
          if (gif_.graphicsControl(block[0], block + 1, &control) != GIF_ERROR) transparent = control.TransparentColor;
        }
        // Each remaining sub-block is drained so that the next record type is read at the right
        // place.
        while (block != nullptr) {
          if (gif_.extensionNext(file_, &block) == GIF_ERROR) return libraryFailure();
        }
        continue;
      }
      if (record == IMAGE_DESC_RECORD_TYPE) {
        if (gif_.imageDescription(file_) == GIF_ERROR) return libraryFailure();
        return decodeFirstFrame(transparent);
      }
    }
  }

 private:
  DecodeResult failure(DecodeError error, const char* detail) {
    return DecodeResult::failure(error, detail != nullptr ? detail : "GIF error", ImageFormat::gif, summary_);
  }
  // Only valid after a successful open, since it reads file_->Error.
  DecodeResult libraryFailure() { return failure(DecodeError::corrupt, gif_.errorString(file_->Error)); }

  DecodeResult decodeFirstFrame(int transparent) {
    const GifImageDesc& frame = file_->Image;
    // A canvas of no size is the frame's own.
    const int canvasWidth = file_->SWidth > 0 ? file_->SWidth : frame.Left + frame.Width;
    const int canvasHeight = file_->SHeight > 0 ? file_->SHeight : frame.Top + frame.Height;
    summary_.storedWidth = canvasWidth;
    summary_.storedHeight = canvasHeight;
    // Both the canvas and the frame are checked, because a frame may exceed the canvas; the detail
    // reports the larger of each dimension.
    if (exceedsSourceLimits(canvasWidth, canvasHeight, options_) || exceedsSourceLimits(frame.Width, frame.Height, options_)) {
      return DecodeResult::failure(DecodeError::tooLarge, bombDetail(std::max(canvasWidth, int(frame.Width)),
                                                                     std::max(canvasHeight, int(frame.Height))),
                                   ImageFormat::gif, summary_);
    }
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : file_->SColorMap;
    if (colours == nullptr || colours->Colors == nullptr) return failure(DecodeError::corrupt, "the picture has no colours");
    const DecodePlan fullPlan = planDecode(canvasWidth, canvasHeight, 1, options_);
    // Only interlaced frames are reduced while they are read; otherwise every row and column is
    // read at step 1.
    const int step = frame.Interlace ? interlacedStep(frame.Width, frame.Height, 1, fullPlan.scale, options_) : 1;
    // Step 8 reads pass 1 of 4, step 4 passes 1 to 2, any other reduced step passes 1 to 3.
    summary_.source = !frame.Interlace ? "the first frame"
                      : step == 1  ? "the first frame, all 4 interlaced passes"
                                   : "the first frame, interlaced passes 1 to " + std::to_string(step == 8 ? 1 : step == 4 ? 2 : 3) +
                                       " of 4: the picture at 1/" + std::to_string(step) + " scale";
    // Rounds up as FramePainter does, so the writer expects exactly the rows emitThrough can
    // produce.
    const int reducedWidth = (canvasWidth + step - 1) / step, reducedHeight = (canvasHeight + step - 1) / step;
    ShrinkingWriter writer(reducedWidth, reducedHeight, planDecode(reducedWidth, reducedHeight, 1, options_));
    FramePainter painter(frame, *colours, transparent, canvasWidth, step);
    std::vector<GifPixelType> line(std::size_t(frame.Width));
    const int top = frame.Top / step;
    const int reducedFrameHeight = (frame.Height + step - 1) / step;
    // Reduced frame rows as they become available: given straight through, or from the held rows.
    int nextCanvasRow = 0;
    // Hands rows to the writer strictly in canvas order. Any gap before `canvasRow` is filled with
    // clear rows, and rows at or past reducedHeight are dropped. A row whose canvasRow is below
    // nextCanvasRow is ignored.
    const auto emitThrough = [&](int canvasRow, const std::uint8_t* rgba) {
      while (nextCanvasRow < canvasRow && nextCanvasRow < reducedHeight) {
        writer.addRow(painter.clear(), RowLayout::rgba);
        ++nextCanvasRow;
      }
      if (nextCanvasRow == canvasRow && canvasRow < reducedHeight) {
        writer.addRow(rgba, RowLayout::rgba);
        ++nextCanvasRow;
      }
    };
    if (!frame.Interlace) {
      for (int row = 0; row < frame.Height; ++row) {
        if (gif_.line(file_, line.data(), frame.Width) == GIF_ERROR) return libraryFailure();
        emitThrough(top + row, painter.paint(line.data(), false));
      }
    } else {
      // Steps 8, 4 and 2 map to the pass that is streamed (0, 1, 2); any other step streams pass
      // 3, reading all four.
      const int lastPass = step == 8 ? 0 : step == 4 ? 1 : step == 2 ? 2 : 3;
      const std::size_t heldWidth = std::size_t(painter.reducedFrameWidth());
      // The passes before lastPass cover exactly the even reduced rows, and those are held as
      // palette indices until their turn.
      std::vector<GifPixelType> held(std::size_t(interlacedHeldBytes(step, frame.Width, frame.Height, 1)));
      for (int pass = 0; pass < lastPass; ++pass) {
        for (int index = 0; index < passRows(frame.Height, pass); ++index) {
          if (gif_.line(file_, line.data(), frame.Width) == GIF_ERROR) return libraryFailure();
          const int row = kPassStart[pass] + index * kPassStep[pass];
          // A canvas row of an earlier pass is a multiple of 2 * step, so dividing gives its slot:
          // at step 4, row 8 goes into slot 1.
          GifPixelType* into = held.data() + std::size_t(row / (2 * step)) * heldWidth;
          // Only every step-th column is kept, which is why these rows are later painted with
          // `reduced` true.
          for (std::size_t column = 0; column < heldWidth; ++column) into[column] = line[column * std::size_t(step)];
        }
      }
      const int streamRows = passRows(frame.Height, lastPass);
      for (int reducedRow = 0, streamed = 0; reducedRow < reducedFrameHeight; ++reducedRow) {
        // Even reduced rows come from the held passes. Odd rows, or every row when nothing is
        // held, come from the last pass, which giflib delivers in row order.
        if (lastPass > 0 && reducedRow % 2 == 0) {
          emitThrough(top + reducedRow, painter.paint(held.data() + std::size_t(reducedRow / 2) * heldWidth, true));
        } else if (streamed < streamRows) {
          if (gif_.line(file_, line.data(), frame.Width) == GIF_ERROR) return libraryFailure();
          ++streamed;
          emitThrough(top + reducedRow, painter.paint(line.data(), false));
        }
      }
    }
    // A canvasRow of reducedHeight pads the remaining rows with clear ones and skips the row
    // branch, so the null pointer is never written.
    emitThrough(reducedHeight, nullptr);
    return DecodeResult::success(writer.finish(), ImageFormat::gif, summary_);
  }

  const GifLibrary& gif_;
  ByteStream stream_;
  const DecodeOptions& options_;
  GifFileType* file_ = nullptr;
  DecodeSummary summary_;
};

}  // namespace

DecodeResult decodeGif(const EncodedInput& input, const DecodeOptions& options) {
  const GifLibrary* library = gifLibrary();
  if (library == nullptr) return DecodeResult::failure(DecodeError::unsupported, "giflib could not be loaded", ImageFormat::gif);
  auto reader = std::make_unique<GifReader>(*library, input, options);
  return reader->decode();
}

}  // namespace purrcast::images
