#include "platform/media/packedMpeg4.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>

namespace glimora {
namespace {

// Timestamps come from the file: the step after the last saturates.
int64_t After(int64_t time) { return time < std::numeric_limits<int64_t>::max() ? time + 1 : time; }

int64_t TimeOf(const AVPacket& packet) { return packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts; }

// Whether [begin, end) holds the user data of an encoder that names its stream packed
// ("DivX503b1393p").
bool NamedPacked(const uint8_t* begin, const uint8_t* end) {
    static constexpr uint8_t kUserData[] = {0, 0, 1, 0xB2, 'D', 'i', 'v', 'X'};
    const uint8_t* at = std::search(begin, end, std::begin(kUserData), std::end(kUserData));
    if (at == end) return false;
    const uint8_t* text = at + sizeof kUserData;
    const uint8_t* next = std::find(text, end, uint8_t{0});
    return next > text && next[-1] == 'p';
}

}  // namespace

PackedMpeg4::PackedMpeg4() = default;

int PackedMpeg4::Open(const AVStream& stream) {
    stream_ = stream.index;
    const AVCodecParameters* parameters = stream.codecpar;
    mpeg4_ = parameters->codec_id == AV_CODEC_ID_MPEG4;
    header_.assign(parameters->extradata, parameters->extradata + std::max(parameters->extradata_size, 0));
    unpacker_.reset();
    Reset();
    if (!mpeg4_) return 0;
    const AVBitStreamFilter* unpack = av_bsf_get_by_name("mpeg4_unpack_bframes");
    AVBSFContext* filter = nullptr;
    if (unpack == nullptr || av_bsf_alloc(unpack, &filter) < 0) return AVERROR(ENOMEM);
    unpacker_.reset(filter);
    int result = avcodec_parameters_copy(filter->par_in, parameters);
    filter->time_base_in = stream.time_base;
    if (result >= 0) result = av_bsf_init(filter);
    return std::min(result, 0);
}

void PackedMpeg4::Reset() {
    pending_ = false;
    lastTime_ = AV_NOPTS_VALUE;
    ended_ = false;
    waiting_.reset();
    ready_.clear();
    if (unpacker_) av_bsf_flush(unpacker_.get());
}

int PackedMpeg4::Add(AVPacket* chunk) {
    PacketPtr packet(av_packet_alloc());
    if (!packet) return AVERROR(ENOMEM);
    av_packet_move_ref(packet.get(), chunk);
    const int64_t time = TimeOf(*packet);
    // Some writers left a placeholder an empty chunk, which the demuxer passes over: the held
    // picture would come out at the next chunk, with its time, and the picture stored there
    // would be lost. An empty chunk within a run of B pictures is one the recorder dropped; after
    // the run's last it is its placeholder.
    if (pending_ && time != AV_NOPTS_VALUE && lastTime_ != AV_NOPTS_VALUE && time > After(lastTime_) &&
        !StartsWithB(*packet)) {
        PacketPtr placeholder;
        if (const int result = Placeholder(After(lastTime_), placeholder); result < 0) return result;
        if (const int result = Pass(std::move(placeholder), {1, 0, 1}); result < 0) return result;
    }
    const Mpeg4Pictures pictures = Note(*packet);
    lastTime_ = time;
    return Pass(std::move(packet), pictures);
}

int PackedMpeg4::End() {
    if (ended_) return 0;
    ended_ = true;
    // The last placeholder of a packed stream, left empty, is the last chunk.
    if (pending_ && lastTime_ != AV_NOPTS_VALUE) {
        PacketPtr placeholder;
        if (const int result = Placeholder(After(lastTime_), placeholder); result < 0) return result;
        if (const int result = Pass(std::move(placeholder), {1, 0, 1}); result < 0) return result;
    }
    if (waiting_) ready_.push_back(std::move(waiting_));
    return 0;
}

bool PackedMpeg4::Next(AVPacket* packet) {
    if (ready_.empty()) return false;
    av_packet_unref(packet);
    av_packet_move_ref(packet, ready_.front().get());
    ready_.pop_front();
    return true;
}

// A chunk read: whether it holds two pictures (a packed stream's picture held until the
// placeholder after its run), or a placeholder, and the width of its pictures' time increment.
Mpeg4Pictures PackedMpeg4::Note(const AVPacket& chunk) {
    if (!mpeg4_) return {};
    static constexpr uint8_t kVop[] = {0, 0, 1, 0xB6};
    const uint8_t* begin = chunk.data;
    const uint8_t* end = begin + chunk.size;
    const uint8_t* first = std::search(begin, end, std::begin(kVop), std::end(kVop));
    // The layer's header comes before the first picture, in the chunk or in the stream's header.
    NoteTimeIncrementBits(header_.data(), header_.data() + header_.size());
    NoteTimeIncrementBits(begin, first);
    if (NamedPacked(begin, first)) packed_ = true;
    const Mpeg4Pictures pictures = Mpeg4PicturesIn(first, end, timeIncrementBits_);
    if (pictures.count >= 2)
        pending_ = packed_ = true;
    else if (pictures.count == 1 && pictures.coded == 0)
        pending_ = false;
    return pictures;
}

bool PackedMpeg4::StartsWithB(const AVPacket& chunk) const {
    return mpeg4_ &&
           Mpeg4PicturesIn(chunk.data, chunk.data + chunk.size, timeIncrementBits_).firstType == kMpeg4BPicture;
}

// The width of a picture's time increment, from the video object layer's header in [begin, end),
// when it holds one.
void PackedMpeg4::NoteTimeIncrementBits(const uint8_t* begin, const uint8_t* end) {
    if (const std::optional<unsigned> resolution = Mpeg4TimeResolution(begin, end))
        timeIncrementBits_ = Mpeg4IncrementBits(*resolution);
}

// In `packet`, at `time`, the placeholder the decoder expects where an empty chunk stands: a
// picture not coded, passed over while the decoder hands out the picture it holds.
int PackedMpeg4::Placeholder(int64_t time, PacketPtr& packet) {
    uint64_t bits = 0;
    int count = 0;
    const auto put = [&](uint64_t value, int n) {
        bits = bits << n | value;
        count += n;
    };
    put(0x1B6, 32);              // a picture's start
    put(1, 2);                   // predicted
    put(0, 1);                   // no whole seconds
    put(1, 1);                   // marker
    put(0, timeIncrementBits_);  // time increment
    put(1, 1);                   // marker
    put(0, 1);                   // not coded
    put(0, 1);                   // stuffing to the byte: a 0, then 1s
    while (count % 8 != 0) put(1, 1);
    packet.reset(av_packet_alloc());
    if (!packet || av_new_packet(packet.get(), count / 8) < 0) return AVERROR(ENOMEM);
    for (int b = 0; b < count / 8; ++b) packet->data[b] = static_cast<uint8_t>(bits >> (count - 8 * (b + 1)));
    packet->pts = packet->dts = time;
    packet->stream_index = stream_;
    pending_ = false;
    return 0;
}

// A chunk, or a placeholder made in place of an empty one, on its way to the decoder.
int PackedMpeg4::Pass(PacketPtr packet, const Mpeg4Pictures& pictures) {
    if (waiting_) {
        if (pictures.count == 1 && pictures.coded == 0) {
            PacketPtr second(av_packet_alloc());
            if (!second) return AVERROR(ENOMEM);
            int result = av_bsf_send_packet(unpacker_.get(), waiting_.get());
            if (result >= 0) result = av_bsf_receive_packet(unpacker_.get(), waiting_.get());
            if (result >= 0) result = av_bsf_send_packet(unpacker_.get(), packet.get());
            if (result >= 0) result = av_bsf_receive_packet(unpacker_.get(), second.get());
            if (result < 0) return result;
            ready_.push_back(std::move(waiting_));
            ready_.push_back(std::move(second));
            return 0;
        }
        ready_.push_back(std::move(waiting_));
    }
    if (unpacker_ && pictures.count >= 2)
        waiting_ = std::move(packet);
    else
        ready_.push_back(std::move(packet));
    return 0;
}

}  // namespace glimora
