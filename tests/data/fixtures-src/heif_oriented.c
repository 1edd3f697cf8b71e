/* Encodes a binary PPM (P6, 8-bit) as HEIC with a given EXIF-style orientation,
 * which libheif stores as irot/imir boxes (heif-enc has no option for it).
 * Usage: heif_oriented IN.ppm OUT.heic QUALITY ORIENTATION */
#include <libheif/heif.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Returns 1 so that main can print the reason and set the exit status in a single return. */
static int fail(const char *what)
{
    fprintf(stderr, "heif_oriented: %s\n", what);
    return 1;
}

int main(int argc, char **argv)
{
    if (argc != 5)
        return fail("usage: IN.ppm OUT.heic QUALITY ORIENTATION");
    FILE *in = fopen(argv[1], "rb");
    int width = 0, height = 0, maxval = 0;
    /* The null test comes first, so fscanf never gets a missing file; a maxval of 255 means one
       byte per sample. */
    if (!in || fscanf(in, "P6 %d %d %d", &width, &height, &maxval) != 3 || maxval != 255)
        return fail("cannot read the PPM header");
    /* The %d conversion stops before the single whitespace byte that ends the header; left unread,
       it would shift every sample by one byte. */
    fgetc(in);

    struct heif_image *image = NULL;
    heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
    heif_image_add_plane(image, heif_channel_interleaved, width, height, 8);
    int stride = 0;
    uint8_t *pixels = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    /* PPM rows are packed at 3 * width bytes, while the plane's stride may be larger, so each row
       is read to its own offset. */
    for (int y = 0; y < height; ++y)
        if (fread(pixels + y * stride, 3, (size_t)width, in) != (size_t)width)
            return fail("the PPM is shorter than its header says");
    fclose(in);

    struct heif_context *context = heif_context_alloc();
    struct heif_encoder *encoder = NULL;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    /* The encoder pointer stays NULL when libheif has none for HEVC. */
    if (!encoder)
        return fail("no HEVC encoder");
    heif_encoder_set_lossy_quality(encoder, atoi(argv[3]));
    struct heif_encoding_options *options = heif_encoding_options_alloc();
    /* The number is cast unchanged, as the enum uses EXIF's values: 6 means a quarter turn
       clockwise. */
    options->image_orientation = (enum heif_orientation)atoi(argv[4]);
    struct heif_error error = heif_context_encode_image(context, image, encoder, options, NULL);
    if (error.code != heif_error_Ok)
        return fail(error.message);
    /* Encoding only adds the image to the context; the file is written here. */
    error = heif_context_write_to_file(context, argv[2]);
    if (error.code != heif_error_Ok)
        return fail(error.message);
    heif_encoding_options_free(options);
    heif_encoder_release(encoder);
    heif_image_release(image);
    heif_context_free(context);
    return 0;
}
