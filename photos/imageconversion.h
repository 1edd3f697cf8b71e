/*
 * Copies pixels between a QImage and a BGR matrix; matToQImage() needs an image already allocated.
 */
#ifndef LUMIVANE_IMAGECONVERSION_H
#define LUMIVANE_IMAGECONVERSION_H

#include <QImage>

#include <opencv2/core.hpp>

void qImageToMat(const QImage &image, cv::Mat &mat);
void matToQImage(const cv::Mat &mat, QImage &image);

#endif // LUMIVANE_IMAGECONVERSION_H
