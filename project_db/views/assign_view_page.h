#pragma once
// What the assign sheet asks of the "View data" page that a plug-in library offers by class
// name: the page is a property page (`CPropertyPageEx`) made from its run-time class, built on
// dialog 142 with the sheet's caption and handed the data object with its kind (kind 7: the
// data alone).
#include "project_db/views/export.h"

class MERROW_VIEWS_API IAssignViewPage {
public:
    virtual ~IAssignViewPage();
    // Builds the page on a dialog template with a caption (UTF-8), before the sheet adds it.
    virtual void Construct(int dialog_id, const char* caption) = 0;
    virtual void SetSource(void* data, int kind) = 0;
    virtual void SetSource(void* data) = 0;
};
