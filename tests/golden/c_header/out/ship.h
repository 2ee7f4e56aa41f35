/* Ship: TVC sprite data */
#ifndef SHIP_H
#define SHIP_H

#define SHIP_WIDTH_BYTES 2
#define SHIP_HEIGHT 2
static const unsigned char ship[] = {
    201,170,
    80,168,
};
static const unsigned char ship_mask[] = {
    0,0,
    170,0,
};

#endif
