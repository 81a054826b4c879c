#pragma once

#include "framework/CObject.h"

class CPicture;

// Travels with HINT_PICTURE_DELETED (the picture that leaves the catalogue, still whole while the
// hint is delivered, and the slot it held) and HINT_THUMBNAIL_MADE (the picture and its slot).
// Lives only for the one broadcast that carries it.
class CPictureHint : public CObject {
public:
    CPictureHint(CPicture* pPicture, int nIndex) : m_pPicture(pPicture), m_nIndex(nIndex) {}

    CPicture* m_pPicture;
    int m_nIndex;
};
