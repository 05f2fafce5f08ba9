// Gallery sheets of the value editors and the toolkit's own dialogs.
#pragma once

void sheet_values(float W, float H);
void sheet_message(float W, float H);
void sheet_confirm(float W, float H);
void sheet_popup(float W, float H);
void sheet_problems(float W, float H);
void sheet_path(float W, float H);
