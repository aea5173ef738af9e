/*
 * Defines a defaulted constructor and destructor with no work of their own.
 */
#include <imagefile/CRasterPage.h>

CRasterPage::CRasterPage() = default;

CRasterPage::~CRasterPage() = default;
