#pragma once

// Qt's own words (the dialog buttons, the file dialog, the print dialog) in the language Vel
// speaks, from Qt's translations (qtbase_LANGUAGE.qm); nothing is read for English.
void LoadQtTranslations();
