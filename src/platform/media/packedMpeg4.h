#pragma once
// The packets a decoder takes in from the chunks of a video stream as an AVI stores them. MPEG-4
// with B pictures as older encoders wrote it into AVI is "packed": the picture after a run of B
// pictures in decoding order shares its chunk with the run's first B picture, and a placeholder
// (a picture not coded) fills the chunk the run leaves over, where the picture held back is
// shown. Chunks of other streams pass as they are. Part of the video module (it uses FFmpeg).

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/media/mpeg4PictureTimes.h"

namespace glimora {

class PackedMpeg4 {
public:
    PackedMpeg4();

    // For the chunks of `stream`. A failure's FFmpeg error code, else 0.
    int Open(const AVStream& stream);
    // The chunks are read again from a new place (the start, or after a seek).
    void Reset();
    // Whether the stream is packed: its encoder names it so in its user data, as FFmpeg's decoder
    // tells, or a chunk holding two pictures was read.
    bool Packed() const { return packed_; }

    // The next chunk holding a picture, in the order read, with its time; its reference is taken.
    // A failure's FFmpeg error code, else 0.
    int Add(AVPacket* chunk);
    // No chunk is left. A failure's FFmpeg error code, else 0.
    int End();
    // The next packet for the decoder; false while none is ready.
    bool Next(AVPacket* packet);

private:
    struct PacketFreer {
        void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    };
    struct FilterFreer {
        void operator()(AVBSFContext* filter) const { av_bsf_free(&filter); }
    };
    using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;

    Mpeg4Pictures Note(const AVPacket& chunk);
    bool StartsWithB(const AVPacket& chunk) const;
    void NoteTimeIncrementBits(const uint8_t* begin, const uint8_t* end);
    int Placeholder(int64_t time, PacketPtr& packet);
    int Pass(PacketPtr packet, const Mpeg4Pictures& pictures);

    int stream_ = -1;
    bool mpeg4_ = false;
    std::vector<uint8_t> header_;  // the stream's own header (its layer's, for MPEG-4)
    int timeIncrementBits_ = 1;
    bool packed_ = false;
    // A picture is held until the placeholder after its run comes; the time of the last chunk.
    bool pending_ = false;
    int64_t lastTime_ = AV_NOPTS_VALUE;
    bool ended_ = false;
    // A chunk of two pictures waits for the chunk after it: when that is its placeholder (a run
    // of one B picture), FFmpeg's filter unpacks the two into their pictures; a run of more goes
    // to the decoder as it is stored, which unpacks it itself, where the filter would keep one B
    // picture and drop the others.
    std::unique_ptr<AVBSFContext, FilterFreer> unpacker_;
    PacketPtr waiting_;
    std::deque<PacketPtr> ready_;
};

}  // namespace glimora
