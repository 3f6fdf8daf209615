// Every control of every form, as painted: no caption or item text wider than its control.
