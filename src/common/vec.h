#ifndef COMMON_VEC_H
#define COMMON_VEC_H

// A world position or velocity in pixels (y grows upward).
class Vec2f {
public:
    Vec2f() = default;
    Vec2f(float x_, float y_) : x(x_), y(y_) {}
    virtual ~Vec2f() = default;
    Vec2f(const Vec2f&) = default;
    Vec2f& operator=(const Vec2f&) = default;

    float x = 0.0f;
    float y = 0.0f;
};

// A cell of the grid: column and row.
class Vec2i {
public:
    Vec2i() = default;
    Vec2i(int col_, int row_) : col(col_), row(row_) {}
    virtual ~Vec2i() = default;
    Vec2i(const Vec2i&) = default;
    Vec2i& operator=(const Vec2i&) = default;

    void set(int col_, int row_)
    {
        col = col_;
        row = row_;
    }

    int col = 0;
    int row = 0;
};

#endif
