-- The three tables of the data source "LVQ". Record_ID is given by the database; every other
-- column is a text of at most 255 characters or a double.
CREATE TABLE IF NOT EXISTS Info_tbl (
    Record_ID INTEGER PRIMARY KEY,
    sStationStGo VARCHAR(255),
    sStationEnGo VARCHAR(255),
    sStationStBack VARCHAR(255),
    sStationEnBack VARCHAR(255),
    sHourSt VARCHAR(255),
    sMinSt VARCHAR(255),
    sHourEn VARCHAR(255),
    sMinEn VARCHAR(255),
    sYear VARCHAR(255),
    sMonth VARCHAR(255),
    sDay VARCHAR(255),
    sWeather VARCHAR(255),
    sImaging VARCHAR(255),
    sTemperature VARCHAR(255),
    sCloud VARCHAR(255),
    sWind VARCHAR(255),
    sRoad VARCHAR(255),
    sSun VARCHAR(255)
);
CREATE TABLE IF NOT EXISTS Observation_tbl (
    Record_ID INTEGER PRIMARY KEY,
    sStation VARCHAR(255),
    sDis_Back VARCHAR(255),
    sDis_Fore VARCHAR(255),
    sDistance_Error VARCHAR(255),
    sSigma_d VARCHAR(255),
    sBack_I VARCHAR(255),
    sFore_I VARCHAR(255),
    sBack_II VARCHAR(255),
    sFore_II VARCHAR(255),
    sFore_Back_I VARCHAR(255),
    sFore_Back_II VARCHAR(255),
    sFore_Back VARCHAR(255),
    sFBI_Height VARCHAR(255),
    sFBII_Height VARCHAR(255),
    sH VARCHAR(255)
);
CREATE TABLE IF NOT EXISTS Result_tbl (
    Record_ID INTEGER PRIMARY KEY,
    sStationSt VARCHAR(255),
    sStationEn VARCHAR(255),
    dDis_Go DOUBLE,
    dDis_Back DOUBLE,
    HeightAvg_Go DOUBLE,
    HeightAvg_Back DOUBLE,
    HeightAvg DOUBLE
);
