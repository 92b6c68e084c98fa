/*
 * Turns a byte array into an LZSS token stream and codes it block by block, with Huffman trees
 * made for each block. lh5Compress walks the data, asks MatchFinder for earlier repeats and
 * collects literals and matches as Tokens; a full or final batch goes to BlockWriter, which counts
 * symbols, derives code lengths and canonical codes, and sends both to the shared BitWriter.
 * Blocks follow each other without byte alignment, so finish comes once, after the last block.
 */
#include "platform/archive/Lh5Encoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

namespace zev::archive {

namespace {

constexpr int kWindow = 8192;          // the dictionary of -lh5-
constexpr int kMaxDistance = kWindow - 1;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 256;
// 256 literals and 254 match lengths make 510 symbols, so a symbol or a count of them fits the 9
// bits of kCBits.
constexpr int kNC = 256 + kMaxMatch - kMinMatch + 1; // literals and match lengths
constexpr int kNT = 19;                // code-length symbols
constexpr int kNP = 14;                // position bit lengths 0..13
constexpr int kTBits = 5;
constexpr int kCBits = 9;
constexpr int kPBits = 4;
constexpr int kMaxCodeLength = 16;
// Codes per block: small enough that the trees follow the data, large enough that the tree
// headers cost little.
constexpr int kBlockCodes = 16384;

// Match search effort, in the spirit of zlib's middle levels.
constexpr int kMaxChain = 128;
// From this length on, the look one step ahead tries 32 candidates instead of 128.
constexpr int kGoodLength = 16;
constexpr int kNiceLength = 128;
// Matches of 32 bytes or more are taken without looking a step ahead.
constexpr int kLazyLimit = 32;

constexpr int kHashBits = 15;
constexpr int kHashSize = 1 << kHashBits;

// Packs values most significant bit first. Fewer than 8 bits stay pending between calls, so the
// accumulator has ample room for codes of up to 16 bits.
class BitWriter {
public:
    void put(int bits, std::uint32_t value)
    {
        if (bits == 0)
            return;
        // The mask drops bits above the requested width; BlockWriter::write relies on this when it
        // passes a whole position but wants its low bits.
        acc_ = (acc_ << bits) | (value & ((std::uint64_t{1} << bits) - 1));
        count_ += bits;
        while (count_ >= 8) {
            count_ -= 8;
            out_.append(static_cast<char>((acc_ >> count_) & 0xFF));
        }
    }
    QByteArray finish()
    {
        // Zero bits fill the last byte: with 3 pending, 5 are added.
        if (count_ > 0)
            put(8 - count_, 0);
        return std::move(out_);
    }

private:
    QByteArray out_;
    std::uint64_t acc_ = 0;
    int count_ = 0;
};

// Code lengths of a Huffman code over freq, none longer than kMaxCodeLength; unused symbols
// get 0. Returns the number of used symbols.
int huffmanLengths(const std::uint32_t *freq, int n, std::uint8_t *lens)
{
    std::fill(lens, lens + n, 0);
    std::vector<int> used;
    for (int i = 0; i < n; ++i)
        if (freq[i])
            used.push_back(i);
    const int m = static_cast<int>(used.size());
    // With no symbol or a single one the lengths stay 0, and the caller has to write the symbol
    // itself instead of a tree.
    if (m < 2)
        return m;
    std::stable_sort(used.begin(), used.end(), [&](int a, int b) { return freq[a] < freq[b]; });

    // Two-queue construction over leaves sorted by weight; parent links give the depths.
    std::vector<std::uint64_t> weight(2 * m - 1);
    std::vector<int> parent(2 * m - 1, -1);
    for (int i = 0; i < m; ++i)
        weight[i] = freq[used[i]];
    int leaf = 0, inner = m, next = m;
    // Inner nodes arise in rising weight, so the lighter of the two queue heads is the lightest
    // node left. On a tie the leaf goes first, which keeps the tree shallow. Weights 1, 1, 2 join
    // the first two leaves into a node of 2, then the third leaf with that node, giving depths 2,
    // 2, 1.
    auto takeLightest = [&]() {
        if (leaf < m && (inner >= next || weight[leaf] <= weight[inner]))
            return leaf++;
        return inner++;
    };
    while (next < 2 * m - 1) {
        const int a = takeLightest();
        const int b = takeLightest();
        weight[next] = weight[a] + weight[b];
        parent[a] = parent[b] = next;
        ++next;
    }
    std::vector<int> depth(2 * m - 1, 0);
    // Parents have higher indices than their children, so walking down from just below the root
    // (index 2m - 2, depth 0) finds each parent's depth ready.
    for (int i = 2 * m - 3; i >= 0; --i)
        depth[i] = depth[parent[i]] + 1;

    std::array<int, kMaxCodeLength + 1> count{};
    for (int i = 0; i < m; ++i)
        ++count[std::min(depth[i], kMaxCodeLength)];
    // Clamping over-subscribes the code; move leaves down until it is complete again.
    std::uint32_t total = 0;
    // Each code's share is counted in units of 2^-16; a complete code adds up to 65536.
    for (int len = 1; len <= kMaxCodeLength; ++len)
        total += static_cast<std::uint32_t>(count[len]) << (kMaxCodeLength - len);
    while (total > (1u << kMaxCodeLength)) {
        // One leaf at length 16 is taken away and a shorter leaf becomes two one level down, one
        // of them for the displaced symbol. The number of codes stays the same. Splitting keeps
        // the share, while the 16-bit leaf counted 1, so the total falls by exactly 1.
        --count[kMaxCodeLength];
        for (int len = kMaxCodeLength - 1; len > 0; --len) {
            if (count[len]) {
                --count[len];
                count[len + 1] += 2;
                break;
            }
        }
        --total;
    }
    // The rarest symbols take the longest codes.
    int k = 0;
    for (int len = kMaxCodeLength; len >= 1; --len)
        for (int c = 0; c < count[len]; ++c)
            lens[used[k++]] = static_cast<std::uint8_t>(len);
    return m;
}

// Canonical codes for the lengths: shorter codes first, equal lengths in symbol order.
void canonicalCodes(const std::uint8_t *lens, int n, std::uint16_t *codes)
{
    std::array<int, kMaxCodeLength + 2> count{};
    for (int i = 0; i < n; ++i)
        ++count[lens[i]];
    // Unused symbols have length 0 and must not shift the first code. Lengths 2, 2, 1 give
    // start[1] = 0 and start[2] = (0 + 1) << 1 = 2, so the codes are 10, 11 and 0 in binary.
    count[0] = 0;
    std::array<std::uint32_t, kMaxCodeLength + 2> start{};
    for (int len = 1; len <= kMaxCodeLength; ++len)
        start[len + 1] = (start[len] + count[len]) << 1;
    for (int i = 0; i < n; ++i)
        codes[i] = lens[i] ? static_cast<std::uint16_t>(start[lens[i]]++) : 0;
}

// Positions run from 0 to 8190, so for them the result is 0 to 13, the kNP position symbols.
int bitLength(unsigned v)
{
    int bits = 0;
    while (v) {
        ++bits;
        v >>= 1;
    }
    return bits;
}

struct Token {
    std::uint16_t code; // literal byte, or 256 + length - 3
    std::uint16_t position; // distance - 1 (matches only)
};

// Codes a block in two passes over its tokens: the first counts symbols for the trees, the second
// sends the codes. The lengths go ahead because a reader rebuilds the same canonical codes from
// them.
class BlockWriter {
public:
    explicit BlockWriter(BitWriter &out) : out_(out) {}

    void write(const std::vector<Token> &tokens)
    {
        std::array<std::uint32_t, kNC> cFreq{};
        std::array<std::uint32_t, kNP> pFreq{};
        for (const Token &t : tokens) {
            ++cFreq[t.code];
            if (t.code >= 256)
                ++pFreq[bitLength(t.position)];
        }
        std::array<std::uint8_t, kNC> cLen{};
        std::array<std::uint16_t, kNC> cCode{};
        const int cUsed = huffmanLengths(cFreq.data(), kNC, cLen.data());
        canonicalCodes(cLen.data(), kNC, cCode.data());

        out_.put(16, static_cast<std::uint32_t>(tokens.size()));
        if (cUsed >= 2) {
            writeCodeLengths(cLen);
        } else {
            // With a sole symbol, the code-length tree and the literal/length table are each sent
            // as count 0 followed by a symbol. The code length is 0, so the token loop below adds
            // no bits for it.
            const int only = static_cast<int>(std::find_if(cFreq.begin(), cFreq.end(), [](auto f) { return f; }) - cFreq.begin());
            out_.put(kTBits, 0);
            out_.put(kTBits, 0);
            out_.put(kCBits, 0);
            out_.put(kCBits, static_cast<std::uint32_t>(only));
        }

        std::array<std::uint8_t, kNP> pLen{};
        std::array<std::uint16_t, kNP> pCode{};
        const int pUsed = huffmanLengths(pFreq.data(), kNP, pLen.data());
        canonicalCodes(pLen.data(), kNP, pCode.data());
        if (pUsed >= 2) {
            writeTreeLengths(pLen.data(), kNP, kPBits, -1);
        } else {
            // A block of literals alone has no position symbol and sends 0 in its place.
            const int only = pUsed ? static_cast<int>(std::find_if(pFreq.begin(), pFreq.end(), [](auto f) { return f; }) - pFreq.begin()) : 0;
            out_.put(kPBits, 0);
            out_.put(kPBits, static_cast<std::uint32_t>(only));
        }

        for (const Token &t : tokens) {
            out_.put(cLen[t.code], cCode[t.code]);
            if (t.code >= 256) {
                const int bits = bitLength(t.position);
                out_.put(pLen[bits], pCode[bits]);
                // The symbol gives the bit length, so the leading 1 is implied and just the bits
                // below it follow. Distance 6 is position 5, binary 101: symbol 3, then the bits
                // 01.
                if (bits > 1)
                    out_.put(bits - 1, t.position);
            }
        }
    }

private:
    // The lengths of a tree of code-length or position symbols: 3 bits each, 7 and more as
    // "111" with one 1 per further step and a closing 0. After symbol `special` a 2-bit count
    // of following zero lengths (up to 3).
    void writeTreeLengths(const std::uint8_t *lens, int n, int countBits, int special)
    {
        while (n > 0 && lens[n - 1] == 0)
            --n;
        out_.put(countBits, static_cast<std::uint32_t>(n));
        int i = 0;
        while (i < n) {
            const int k = lens[i++];
            // Length 7 goes out as the 4 bits 1110, length 9 as the 6 bits 111110.
            if (k <= 6)
                out_.put(3, static_cast<std::uint32_t>(k));
            else
                out_.put(k - 3, (1u << (k - 3)) - 2);
            if (i == special) {
                // This may run past n, where the lengths are zero anyway. With special 3, i ends
                // between 3 and 6.
                while (i < 6 && lens[i] == 0)
                    ++i;
                out_.put(2, static_cast<std::uint32_t>((i - 3) & 3));
            }
        }
    }

    // Walks the literal/length code lengths as they are sent: runs of zeros become symbols
    // 0 (one zero), 1 (3-18 zeros) and 2 (20 and more), a length k symbol k + 2.
    template <typename Send>
    static void walkCodeLengths(const std::array<std::uint8_t, kNC> &cLen, int n, Send send)
    {
        int i = 0;
        while (i < n) {
            const int k = cLen[i++];
            if (k != 0) {
                send(k + 2, 0, 0);
                continue;
            }
            int run = 1;
            while (i < n && cLen[i] == 0) {
                ++i;
                ++run;
            }
            if (run <= 2) {
                for (int r = 0; r < run; ++r)
                    send(0, 0, 0);
            } else if (run <= 18) {
                send(1, 4, run - 3);
            } else if (run == 19) {
                // Symbol 1 ends at 18 and symbol 2 starts at 20, so 19 zeros go as one zero and a
                // run of 18.
                send(0, 0, 0);
                send(1, 4, 15);
            } else {
                send(2, kCBits, run - 20);
            }
        }
    }

    void writeCodeLengths(const std::array<std::uint8_t, kNC> &cLen)
    {
        int n = kNC;
        while (n > 0 && cLen[n - 1] == 0)
            --n;
        std::array<std::uint32_t, kNT> tFreq{};
        // The same walk counts the symbols here and sends them below, so the tree covers exactly
        // what is sent.
        walkCodeLengths(cLen, n, [&](int sym, int, int) { ++tFreq[sym]; });
        std::array<std::uint8_t, kNT> tLen{};
        std::array<std::uint16_t, kNT> tCode{};
        const int tUsed = huffmanLengths(tFreq.data(), kNT, tLen.data());
        canonicalCodes(tLen.data(), kNT, tCode.data());
        if (tUsed >= 2) {
            writeTreeLengths(tLen.data(), kNT, kTBits, 3);
        } else {
            // Equal lengths without gaps leave one symbol: codes 0 and 1, both of length 1, each
            // send symbol 3.
            const int only = static_cast<int>(std::find_if(tFreq.begin(), tFreq.end(), [](auto f) { return f; }) - tFreq.begin());
            out_.put(kTBits, 0);
            out_.put(kTBits, static_cast<std::uint32_t>(only));
        }
        out_.put(kCBits, static_cast<std::uint32_t>(n));
        walkCodeLengths(cLen, n, [&](int sym, int extraBits, int extra) {
            out_.put(tLen[sym], tCode[sym]);
            out_.put(extraBits, static_cast<std::uint32_t>(extra));
        });
    }

    BitWriter &out_;
};

// Hash chains over 3-byte prefixes; positions older than the window fall off.
class MatchFinder {
public:
    explicit MatchFinder(const QByteArray &data)
        : data_(reinterpret_cast<const unsigned char *>(data.constData())), size_(static_cast<int>(data.size())),
          head_(kHashSize, -1), prev_(kWindow, -1)
    {
    }

    void insert(int pos)
    {
        // With fewer than 3 bytes left, hashing would read past the end.
        if (pos + kMinMatch > size_)
            return;
        const unsigned h = hashAt(pos);
        prev_[pos & (kWindow - 1)] = head_[h];
        head_[h] = pos;
    }

    // The longest earlier match of the bytes at pos (length 0 when none of 3 or more).
    std::pair<int, int> longest(int pos, int goodEnough) const
    {
        const int limit = std::min(kMaxMatch, size_ - pos);
        if (limit < kMinMatch)
            return {0, 0};
        int bestLen = kMinMatch - 1, bestDist = 0;
        int chain = goodEnough >= kGoodLength ? kMaxChain / 4 : kMaxChain;
        const unsigned char *here = data_ + pos;
        for (int cand = head_[hashAt(pos)]; cand >= 0 && chain-- > 0; cand = prev_[cand & (kWindow - 1)]) {
            const int dist = pos - cand;
            // Chains run from newer to older positions, so the first one outside the window ends
            // the search; its prev_ slot may already belong to a newer position.
            if (dist > kMaxDistance || dist <= 0)
                break;
            const unsigned char *there = data_ + cand;
            // Different triples can share a hash, so the bytes are compared. Testing the byte at
            // bestLen first discards candidates that cannot beat the best.
            if (there[bestLen] != here[bestLen] || there[0] != here[0] || there[1] != here[1])
                continue;
            int len = 2;
            // The earlier copy may overlap the bytes at pos: in a run of equal bytes, distance 1
            // matches up to the limit.
            while (len < limit && there[len] == here[len])
                ++len;
            if (len > bestLen) {
                bestLen = len;
                bestDist = dist;
                // Stopping at limit also keeps here[bestLen] inside the data for the next
                // candidate.
                if (len >= std::min(limit, kNiceLength))
                    break;
            }
        }
        return bestLen >= kMinMatch ? std::pair{bestLen, bestDist} : std::pair{0, 0};
    }

private:
    unsigned hashAt(int pos) const
    {
        const unsigned char *p = data_ + pos;
        return ((p[0] << 10) ^ (p[1] << 5) ^ p[2]) & (kHashSize - 1);
    }

    // Points into the caller's array, which has to stay alive and unchanged while the finder is
    // used.
    const unsigned char *data_;
    int size_;
    std::vector<int> head_;
    // The previous position with the same hash, indexed by position modulo 8192, so new positions
    // overwrite those that left the window.
    std::vector<int> prev_;
};

} // namespace

QByteArray lh5Compress(const QByteArray &data)
{
    BitWriter bits;
    BlockWriter blocks(bits);
    MatchFinder finder(data);
    std::vector<Token> tokens;
    tokens.reserve(kBlockCodes);
    auto send = [&](Token t) {
        tokens.push_back(t);
        if (static_cast<int>(tokens.size()) == kBlockCodes) {
            blocks.write(tokens);
            tokens.clear();
        }
    };

    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const int n = static_cast<int>(data.size());
    int pos = 0;
    // The match found one step ahead (lazy evaluation), reused when the walk arrives there.
    int aheadPos = -1;
    std::pair<int, int> ahead{0, 0};
    while (pos < n) {
        std::pair<int, int> match = pos == aheadPos ? ahead : finder.longest(pos, 0);
        // Inserted after the search: otherwise pos would head its own chain and its distance of 0
        // would end the search. The look ahead below needs it in, to find matches at distance 1.
        finder.insert(pos);
        if (match.first >= kMinMatch && match.first < kLazyLimit && pos + 1 < n) {
            aheadPos = pos + 1;
            ahead = finder.longest(aheadPos, match.first);
            if (ahead.first > match.first) {
                send({bytes[pos], 0});
                ++pos;
                continue;
            }
        }
        if (match.first >= kMinMatch) {
            send({static_cast<std::uint16_t>(256 + match.first - kMinMatch), static_cast<std::uint16_t>(match.second - 1)});
            // Bytes inside the match are inserted too, so later data can match from them.
            for (int i = pos + 1; i < pos + match.first; ++i)
                finder.insert(i);
            pos += match.first;
        } else {
            send({bytes[pos], 0});
            ++pos;
        }
    }
    // Empty data has no tokens and yields an empty stream.
    if (!tokens.empty())
        blocks.write(tokens);
    return bits.finish();
}

} // namespace zev::archive
