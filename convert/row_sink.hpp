#pragma once
// Where a reader hands the picture it reads, row by row in linear light: the resampler
// in slidepic, a checker in the fuzzers.
namespace slidepic {

class RowSink {
public:
    virtual ~RowSink() = default;

    // The linear grey that transparency shows.
    virtual float background() const = 0;
    // The smallest fraction of a width x height picture's size that still gives the
    // screen all the detail it can show (1 when nothing less does).
    virtual double detail_needed(long width, long height) const = 0;
    // Sets the size of the picture whose rows follow; 1 ... 2^31 - 1 each.
    virtual void begin(int width, int height) = 0;
    // Takes `count` linear-light pixels of row y, at x = first, first + step, ...
    virtual void add_row(int y, int first, int step, const float* linear, int count) = 0;
};

}  // namespace slidepic
